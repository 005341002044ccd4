/*
 * Turns each game operation into one request path and hands it to Http. An operation names its
 * route in a Path, chains one call per argument and ends with send, so the order of the calls, not
 * that of the C++ parameters, fixes the order of the segments. The player's id comes from Session
 * and the player's alliance from the local store, while the other values come from the caller. The
 * singleton keeps no data of its own, so requests share nothing here.
 */
#include "net/ServerSide.h"

#include <string_view>

#include "net/Http.h"
#include "net/UrlEncoding.h"
#include "store/PlayerModel.h"
#include "util/Session.h"

namespace {

// A request path: a literal head, the route, then one segment per argument,
// each after a "/", in the order they are added.
class Path {
  public:
    // Keeps the pointer, not a copy, so the head has to outlive the Path; the callers here pass
    // string literals.
    explicit Path(const char* head) : head_(head) {}

    Path& number(int value) {
        arguments_ += '/';
        arguments_ += std::to_string(value);
        return *this;
    }
    // An empty value still adds its "/", so the segments after it keep their place in the path.
    Path& text(std::string_view value) {
        arguments_ += '/';
        arguments_ += url_encode(value);
        return *this;
    }
    // Differs from text only in keeping ":", so "1:3:0" stays as it is where text would send
    // "1%3A3%3A0".
    Path& composed(std::string_view value) {
        arguments_ += '/';
        arguments_ += composed_segment(value);
        return *this;
    }
    // Moves the arguments out, so a Path is good for one send. With no argument added they are
    // empty and the head goes out alone, as in getWorldData.
    void send() { Http::getInstance()->sendRequest(head_, std::move(arguments_)); }

  private:
    const char* head_;
    std::string arguments_;
};

}  // namespace

// Built on the first call and alive until the program ends; callers must not delete it.
ServerSide* ServerSide::getInstance() {
    static ServerSide instance;
    return &instance;
}

int ServerSide::playerId() { return Session::playerId(); }

// Reads the local player record, so the answer is only as fresh as the store.
int ServerSide::ownAlliance() { return PlayerModel::getPlayer(playerId()).alliance; }

void ServerSide::getPlayersNames() { Path("game/players").send(); }

// Carries no player id, since the answer to this request is what provides one. A name "Jo Ann"
// with the code "x1" gives "/Jo%20Ann/x1".
void ServerSide::registerPlayer(std::string name, std::string code) {
    Path("game/register").text(name).text(code).send();
}

void ServerSide::getWorldData() { Path("game/world").send(); }

void ServerSide::updateGameData() { Path("game/player").number(playerId()).send(); }

// Sends the place and kind of the building field by field, whereas upgradeBuilding and
// sellBuilding send nothing but ident.
void ServerSide::newBuilding(Build build) {
    Path("building/create")
        .number(build.village)
        .number(build.inner)
        .number(build.position)
        .number(build.building)
        .send();
}

void ServerSide::upgradeBuilding(Build build) { Path("building/upgrade").number(build.ident).send(); }

void ServerSide::sellBuilding(Build build) { Path("building/sell").number(build.ident).send(); }

void ServerSide::speedUp(int village) { Path("village/speedup").number(village).send(); }

void ServerSide::researchUnit(int village, int unit) {
    Path("village/research").number(village).number(unit).send();
}

void ServerSide::improveUnit(int village, int unit) {
    Path("village/improve").number(village).number(unit).send();
}

// The village goes last on the wire: trainUnit(7, 3, 20) sends "/3/20/7".
void ServerSide::trainUnit(int village, int unit, int count) {
    Path("training/create").number(unit).number(count).number(village).send();
}

void ServerSide::foundVillageAt(int village, int x, int y) {
    Path("village/create").number(village).number(x).number(y).send();
}

void ServerSide::renameVillage(int village, std::string name) {
    Path("village/rename").number(village).text(name).send();
}

// Naming the player as well gets the player's state back, so that the
// letter shows read, or gone, as soon as the answer is in (without the
// player the server answers only with its time).
void ServerSide::setMessageRead(int message) {
    Path("messages/read").number(message).number(playerId()).send();
}

void ServerSide::removeMessage(int message) {
    Path("messages/delete").number(message).number(playerId()).send();
}

// The sender comes before the recipient. Player 5 calling sendMessage(12, "Hi", "a/b") sends
// "/5/12/Hi/a%2Fb", the slash in the text adding no segment.
void ServerSide::sendMessage(int to, std::string subject, std::string text) {
    Path("messages/create").number(playerId()).number(to).text(subject).text(text).send();
}

void ServerSide::sendMessageToAlliance(std::string subject, std::string text) {
    Path("messages/alliance").number(playerId()).text(subject).text(text).send();
}

void ServerSide::setReportRead(int report) { Path("reports/read").number(report).send(); }

void ServerSide::removeReport(int report) { Path("reports/delete").number(report).send(); }

void ServerSide::createAlliance(std::string name, std::string description) {
    Path("alliances/create").number(playerId()).text(name).text(description).send();
}

// Takes the alliance from the player's own record, so a caller cannot choose another one.
void ServerSide::updateAlliance(std::string name, std::string description) {
    Path("alliances/update").number(ownAlliance()).text(name).text(description).send();
}

void ServerSide::invitePlayerToAlliance(int player, int alliance) {
    Path("alliances/invite").number(alliance).number(player).send();
}

// An invitation and a join request are both rows of the Requests table, and
// the server accepts either by its id.
void ServerSide::acceptInvitation(int request) {
    Path("alliances/accept").number(playerId()).number(request).send();
}

void ServerSide::acceptPlayer(int request) {
    Path("alliances/accept").number(playerId()).number(request).send();
}

void ServerSide::joinAlliance(int alliance) {
    Path("alliances/request").number(alliance).number(playerId()).send();
}

void ServerSide::kickPlayerFromAlliance(int player) { Path("alliances/kick").number(player).send(); }

void ServerSide::leaveAlliance() { Path("alliances/leave").number(playerId()).send(); }

void ServerSide::forumThreadsForAlliance(int alliance) { Path("forum/alliance").number(alliance).send(); }

void ServerSide::forumGetThread(int thread) { Path("forum/thread").number(thread).send(); }

// The wire order is player, alliance, thread, although the thread is the first parameter.
void ServerSide::createForumPost(int thread, int alliance, std::string title, std::string text) {
    Path("forum").number(playerId()).number(alliance).number(thread).text(title).text(text).send();
}

void ServerSide::buyItem(std::string item) { Path("products/item").composed(item).number(playerId()).send(); }

void ServerSide::buyResources(int village, std::string resource, int amount) {
    Path("resources/buy").number(village).composed(resource).number(amount).send();
}

void ServerSide::exchangeResources(int village, std::string first, std::string second, int amount) {
    Path("resources/exchange").number(village).composed(first).composed(second).number(amount).send();
}

// The four amounts travel as one segment, because "-" is left as written.
void ServerSide::sendResources(int village, int target, std::string amounts) {
    Path("resources/send").number(village).number(target).composed(amounts).send();
}

void ServerSide::sendArmy(int village, int target, int kind, std::string units) {
    Path("armies/send").number(village).number(target).number(kind).composed(units).send();
}

// The owner is the caller's value and is sent apart from the id of the player asking, which closes
// the path.
void ServerSide::returnArmy(int at, int home, int owner, std::string units) {
    Path("armies/return").number(at).number(home).number(owner).composed(units).number(playerId()).send();
}

// The kind goes before the amount, the reverse of the parameters: for player 5, claimPrize(50,
// "wood") sends "/5/wood/50".
void ServerSide::claimPrize(int amount, std::string kind) {
    Path("player/claim").number(playerId()).composed(kind).number(amount).send();
}
