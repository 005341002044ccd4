#pragma once
// Everything the client can ask of the game server. Each operation builds one
// request path from its arguments and hands it to Http::sendRequest; none of
// them waits or reports anything. The answer comes back later as a state
// document (or a forum list), which the import writes into the store before
// the screens redraw.
//
// Every argument is one path segment: numbers as decimal text, outside texts
// (names, subjects, message texts, the player code) percent-encoded, and the
// texts the client composes itself (unit lists, resource names, boost items)
// as written. The player is named on the wire only by the server's player
// id, the {P} of the paths.
//
// Every operation takes an optional OnAnswer: a screen that waits on its own
// request hears what became of that request (imported, refused with the
// server's notice, or failed), never of another one's answer.

#include <string>

#include "store/Build.h"
#include "util/RequestOutcome.h"

class ServerSide {
  public:
    static ServerSide* getInstance();

    // Start-up.
    void getPlayersNames(OnAnswer onAnswer = {});
    void registerPlayer(std::string name, std::string code, OnAnswer onAnswer = {});
    void getWorldData(OnAnswer onAnswer = {});
    void updateGameData(OnAnswer onAnswer = {});
    // The same request sent in the background: its failure is told to the
    // caller alone, not announced to the screens.
    void pollGameData(OnAnswer onAnswer = {});

    // Buildings and villages.
    void newBuilding(Build build, OnAnswer onAnswer = {});
    void upgradeBuilding(Build build, OnAnswer onAnswer = {});
    void sellBuilding(Build build, OnAnswer onAnswer = {});
    void speedUp(int village, OnAnswer onAnswer = {});
    void researchUnit(int village, int unit, OnAnswer onAnswer = {});
    void improveUnit(int village, int unit, OnAnswer onAnswer = {});
    void trainUnit(int village, int unit, int count, OnAnswer onAnswer = {});
    void foundVillageAt(int village, int x, int y, OnAnswer onAnswer = {});
    void renameVillage(int village, std::string name, OnAnswer onAnswer = {});

    // Messages and reports.
    void setMessageRead(int message, OnAnswer onAnswer = {});
    void removeMessage(int message, OnAnswer onAnswer = {});
    void sendMessage(int to, std::string subject, std::string text, OnAnswer onAnswer = {});
    void sendMessageToAlliance(std::string subject, std::string text, OnAnswer onAnswer = {});
    void setReportRead(int report, OnAnswer onAnswer = {});
    void removeReport(int report, OnAnswer onAnswer = {});

    // Alliances.
    void createAlliance(std::string name, std::string description, OnAnswer onAnswer = {});
    void updateAlliance(std::string name, std::string description, OnAnswer onAnswer = {});
    void invitePlayerToAlliance(int player, int alliance, OnAnswer onAnswer = {});
    void acceptInvitation(int request, OnAnswer onAnswer = {});
    void acceptPlayer(int request, OnAnswer onAnswer = {});
    void joinAlliance(int alliance, OnAnswer onAnswer = {});
    void kickPlayerFromAlliance(int player, OnAnswer onAnswer = {});
    void leaveAlliance(OnAnswer onAnswer = {});

    // Forum; alliance 0 is the public forum.
    void forumThreadsForAlliance(int alliance, OnAnswer onAnswer = {});
    void forumGetThread(int thread, OnAnswer onAnswer = {});
    void createForumPost(int thread, int alliance, std::string title, std::string text,
                         OnAnswer onAnswer = {});

    // Gold, resources and troops. Resource names are "wood", "stone", "iron"
    // and "crop"; amounts are the four quantities joined by "-"; unit lists
    // are "unit:number:level" triples joined by "-"; kind 0 reinforces, 1
    // raids, 2 attacks.
    void buyItem(std::string item, OnAnswer onAnswer = {});
    void buyResources(int village, std::string resource, int amount, OnAnswer onAnswer = {});
    void exchangeResources(int village, std::string first, std::string second, int amount,
                           OnAnswer onAnswer = {});
    void sendResources(int village, int target, std::string amounts, OnAnswer onAnswer = {});
    void sendArmy(int village, int target, int kind, std::string units, OnAnswer onAnswer = {});
    void returnArmy(int at, int home, int owner, std::string units, OnAnswer onAnswer = {});
    void claimPrize(int amount, std::string kind, OnAnswer onAnswer = {});

  private:
    ServerSide() = default;
    // The player's id for {P}, looked up at each request: the singleton may
    // well be made before the registration gives the player an id.
    static int playerId();
    // The alliance of the player's own record, for updateAlliance.
    static int ownAlliance();
};
