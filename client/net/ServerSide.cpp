/*
 * Turns typed game operations into the route and segment string that Http::sendRequest takes. The
 * local Path builder gathers the segments in call order and is used up by its send, while
 * ServerSide itself holds no data. Ids of the acting player and of its alliance are read from
 * Session and PlayerModel at the moment of the call, so operations that name the player need a
 * registered session first. Registration alone wraps the caller's callback; the other operations
 * pass it on untouched.
 */
#include "net/ServerSide.h"

#include <string_view>

#include "net/Http.h"
#include "net/UrlEncoding.h"
#include "store/PlayerModel.h"
#include "util/DeviceAccount.h"
#include "util/Session.h"

namespace {

// A request path: a literal head, the route, then one segment per argument,
// each after a "/", in the order they are added.
class Path {
  public:
    // Keeps the pointer, not a copy, so the head must outlive the Path; the callers here pass
    // string literals.
    explicit Path(const char* head) : head_(head) {}

    Path& number(int value) {
        arguments_ += '/';
        arguments_ += std::to_string(value);
        return *this;
    }
    // For text from outside, such as names and messages. The slash is added even when the value is
    // empty, so the segments after it keep their places.
    Path& text(std::string_view value) {
        arguments_ += '/';
        arguments_ += url_encode(value);
        return *this;
    }
    // For strings the client builds itself, whose separators, as in "2:10:1", are part of the
    // format. Typed text belongs in text() instead.
    Path& composed(std::string_view value) {
        arguments_ += '/';
        arguments_ += composed_segment(value);
        return *this;
    }
    // Moves the arguments out, so a Path can be sent only once. sendRequest takes its strings by
    // value, which lets the temporary Path of a chained call die at the end of the statement while
    // the request is still under way.
    void send(OnAnswer onAnswer, Http::Failure failure = Http::Failure::Announced) {
        Http::getInstance()->sendRequest(head_, std::move(arguments_), std::move(onAnswer), failure);
    }

  private:
    const char* head_;
    std::string arguments_;
};

}  // namespace

ServerSide* ServerSide::getInstance() {
    static ServerSide instance;
    return &instance;
}

int ServerSide::playerId() { return Session::playerId(); }

// Comes from the stored record, so it is only as recent as the last import that wrote the player.
int ServerSide::ownAlliance() { return PlayerModel::getPlayer(playerId()).alliance; }

void ServerSide::getPlayersNames(OnAnswer onAnswer) { Path("game/players").send(std::move(onAnswer)); }

// The name that the server took is kept with the player's id, so that the
// device can find its player again (util/DeviceAccount.h).
void ServerSide::registerPlayer(std::string name, std::string code, OnAnswer onAnswer) {
    // Http recognises a registration by this exact route. Under any other spelling the answer
    // would be handled as a state document and the session would get no player id.
    Path path("game/register");
    path.text(name).text(code);
    // The name is captured by copy because the answer arrives after this function has returned.
    path.send([name, onAnswer = std::move(onAnswer)](const RequestOutcome& outcome) {
        // The id is read here rather than captured: Http sets it in the session while handling the
        // answer, before it calls back. Remembering comes before the caller's callback, so that
        // callback already finds the account stored.
        if (outcome.done()) DeviceAccount::remember(Session::playerId(), name);
        if (onAnswer) onAnswer(outcome);
    });
}

void ServerSide::getWorldData(OnAnswer onAnswer) { Path("game/world").send(std::move(onAnswer)); }

// This route is the one for which Http names the kept validator, so the answer may be a 304 that
// imports nothing and still counts as done.
void ServerSide::updateGameData(OnAnswer onAnswer) {
    Path("game/player").number(playerId()).send(std::move(onAnswer));
}

void ServerSide::pollGameData(OnAnswer onAnswer) {
    // Must stay the same route as in updateGameData, since both rely on the one validator Http
    // keeps.
    Path("game/player").number(playerId()).send(std::move(onAnswer), Http::Failure::Quiet);
}

void ServerSide::newBuilding(Build build, OnAnswer onAnswer) {
    Path("building/create")
        .number(build.village)
        .number(build.inner)
        .number(build.position)
        .number(build.building)
        .send(std::move(onAnswer));
}

// Only ident goes on the wire; the other fields of build are ignored, as in sellBuilding.
void ServerSide::upgradeBuilding(Build build, OnAnswer onAnswer) {
    Path("building/upgrade").number(build.ident).send(std::move(onAnswer));
}

void ServerSide::sellBuilding(Build build, OnAnswer onAnswer) {
    Path("building/sell").number(build.ident).send(std::move(onAnswer));
}

void ServerSide::speedUp(int village, OnAnswer onAnswer) {
    Path("village/speedup").number(village).send(std::move(onAnswer));
}

void ServerSide::researchUnit(int village, int unit, OnAnswer onAnswer) {
    Path("village/research").number(village).number(unit).send(std::move(onAnswer));
}

void ServerSide::improveUnit(int village, int unit, OnAnswer onAnswer) {
    Path("village/improve").number(village).number(unit).send(std::move(onAnswer));
}

void ServerSide::trainUnit(int village, int unit, int count, OnAnswer onAnswer) {
    // The village goes last here, unlike in the neighbouring operations: trainUnit(7, 3, 20) sends
    // training/create/3/20/7.
    Path("training/create").number(unit).number(count).number(village).send(std::move(onAnswer));
}

void ServerSide::foundVillageAt(int village, int x, int y, OnAnswer onAnswer) {
    Path("village/create").number(village).number(x).number(y).send(std::move(onAnswer));
}

void ServerSide::renameVillage(int village, std::string name, OnAnswer onAnswer) {
    Path("village/rename").number(village).text(name).send(std::move(onAnswer));
}

// Naming the player as well gets the player's state back, so that the
// letter shows read, or gone, as soon as the answer is in (without the
// player the server answers only with its time).
void ServerSide::setMessageRead(int message, OnAnswer onAnswer) {
    Path("messages/read").number(message).number(playerId()).send(std::move(onAnswer));
}

void ServerSide::removeMessage(int message, OnAnswer onAnswer) {
    Path("messages/delete").number(message).number(playerId()).send(std::move(onAnswer));
}

void ServerSide::sendMessage(int to, std::string subject, std::string text, OnAnswer onAnswer) {
    Path("messages/create").number(playerId()).number(to).text(subject).text(text).send(std::move(onAnswer));
}

void ServerSide::sendMessageToAlliance(std::string subject, std::string text, OnAnswer onAnswer) {
    Path("messages/alliance").number(playerId()).text(subject).text(text).send(std::move(onAnswer));
}

void ServerSide::setReportRead(int report, OnAnswer onAnswer) {
    Path("reports/read").number(report).send(std::move(onAnswer));
}

void ServerSide::removeReport(int report, OnAnswer onAnswer) {
    Path("reports/delete").number(report).send(std::move(onAnswer));
}

void ServerSide::createAlliance(std::string name, std::string description, OnAnswer onAnswer) {
    Path("alliances/create").number(playerId()).text(name).text(description).send(std::move(onAnswer));
}

void ServerSide::updateAlliance(std::string name, std::string description, OnAnswer onAnswer) {
    Path("alliances/update").number(ownAlliance()).text(name).text(description).send(std::move(onAnswer));
}

void ServerSide::invitePlayerToAlliance(int player, int alliance, OnAnswer onAnswer) {
    // The path takes the alliance before the player, the reverse of the parameters. Both are ints,
    // so a swap would compile unnoticed.
    Path("alliances/invite").number(alliance).number(player).send(std::move(onAnswer));
}

// An invitation and a join request are both rows of the Requests table, and
// the server accepts either by its id.
void ServerSide::acceptInvitation(int request, OnAnswer onAnswer) {
    Path("alliances/accept").number(playerId()).number(request).send(std::move(onAnswer));
}

void ServerSide::acceptPlayer(int request, OnAnswer onAnswer) {
    // Builds the same path as acceptInvitation, so a change to one has to be made in the other.
    Path("alliances/accept").number(playerId()).number(request).send(std::move(onAnswer));
}

void ServerSide::joinAlliance(int alliance, OnAnswer onAnswer) {
    Path("alliances/request").number(alliance).number(playerId()).send(std::move(onAnswer));
}

void ServerSide::kickPlayerFromAlliance(int player, OnAnswer onAnswer) {
    Path("alliances/kick").number(player).send(std::move(onAnswer));
}

void ServerSide::leaveAlliance(OnAnswer onAnswer) {
    Path("alliances/leave").number(playerId()).send(std::move(onAnswer));
}

void ServerSide::forumThreadsForAlliance(int alliance, OnAnswer onAnswer) {
    Path("forum/alliance").number(alliance).send(std::move(onAnswer));
}

void ServerSide::forumGetThread(int thread, OnAnswer onAnswer) {
    Path("forum/thread").number(thread).send(std::move(onAnswer));
}

void ServerSide::createForumPost(int thread, int alliance, std::string title, std::string text,
                                 OnAnswer onAnswer) {
    // The route is the bare word "forum" and the ids follow as arguments, with the alliance ahead
    // of the thread: player 5 posting to thread 12 of the public forum sends forum/5/0/12, then
    // title and text.
    Path("forum")
        .number(playerId())
        .number(alliance)
        .number(thread)
        .text(title)
        .text(text)
        .send(std::move(onAnswer));
}

void ServerSide::buyItem(std::string item, OnAnswer onAnswer) {
    Path("products/item").composed(item).number(playerId()).send(std::move(onAnswer));
}

void ServerSide::buyResources(int village, std::string resource, int amount, OnAnswer onAnswer) {
    Path("resources/buy").number(village).composed(resource).number(amount).send(std::move(onAnswer));
}

void ServerSide::exchangeResources(int village, std::string first, std::string second, int amount,
                                   OnAnswer onAnswer) {
    Path("resources/exchange")
        .number(village)
        .composed(first)
        .composed(second)
        .number(amount)
        .send(std::move(onAnswer));
}

void ServerSide::sendResources(int village, int target, std::string amounts, OnAnswer onAnswer) {
    Path("resources/send").number(village).number(target).composed(amounts).send(std::move(onAnswer));
}

void ServerSide::sendArmy(int village, int target, int kind, std::string units, OnAnswer onAnswer) {
    // The unit list stays a single segment: two triples for a raid from village 4 to target 9 give
    // armies/send/4/9/1/2:10:1-3:5:1.
    Path("armies/send").number(village).number(target).number(kind).composed(units).send(std::move(onAnswer));
}

void ServerSide::returnArmy(int at, int home, int owner, std::string units, OnAnswer onAnswer) {
    // The owner passed in and the player asking are separate segments, and the latter closes the
    // path.
    Path("armies/return")
        .number(at)
        .number(home)
        .number(owner)
        .composed(units)
        .number(playerId())
        .send(std::move(onAnswer));
}

void ServerSide::claimPrize(int amount, std::string kind, OnAnswer onAnswer) {
    // The kind precedes the amount on the wire, the reverse of the parameters.
    Path("player/claim").number(playerId()).composed(kind).number(amount).send(std::move(onAnswer));
}
