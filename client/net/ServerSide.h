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

#include <string>

#include "store/Build.h"

class ServerSide {
  public:
    static ServerSide* getInstance();

    // Start-up.
    void getPlayersNames();
    void registerPlayer(std::string name, std::string code);
    void getWorldData();
    void updateGameData();

    // Buildings and villages.
    void newBuilding(Build build);
    void upgradeBuilding(Build build);
    void sellBuilding(Build build);
    void speedUp(int village);
    void researchUnit(int village, int unit);
    void improveUnit(int village, int unit);
    void trainUnit(int village, int unit, int count);
    void foundVillageAt(int village, int x, int y);
    void renameVillage(int village, std::string name);

    // Messages and reports.
    void setMessageRead(int message);
    void removeMessage(int message);
    void sendMessage(int to, std::string subject, std::string text);
    void sendMessageToAlliance(std::string subject, std::string text);
    void setReportRead(int report);
    void removeReport(int report);

    // Alliances.
    void createAlliance(std::string name, std::string description);
    void updateAlliance(std::string name, std::string description);
    void invitePlayerToAlliance(int player, int alliance);
    void acceptInvitation(int request);
    void acceptPlayer(int request);
    void joinAlliance(int alliance);
    void kickPlayerFromAlliance(int player);
    void leaveAlliance();

    // Forum; alliance 0 is the public forum.
    void forumThreadsForAlliance(int alliance);
    void forumGetThread(int thread);
    void createForumPost(int thread, int alliance, std::string title, std::string text);

    // Gold, resources and troops. Resource names are "wood", "stone", "iron"
    // and "crop"; amounts are the four quantities joined by "-"; unit lists
    // are "unit:number:level" triples joined by "-"; kind 0 reinforces, 1
    // raids, 2 attacks.
    void buyItem(std::string item);
    void buyResources(int village, std::string resource, int amount);
    void exchangeResources(int village, std::string first, std::string second, int amount);
    void sendResources(int village, int target, std::string amounts);
    void sendArmy(int village, int target, int kind, std::string units);
    void returnArmy(int at, int home, int owner, std::string units);
    void claimPrize(int amount, std::string kind);

  private:
    ServerSide() = default;
    // The player's id for {P}, looked up at each request: the singleton may
    // well be made before the registration gives the player an id.
    static int playerId();
    // The alliance of the player's own record, for updateAlliance.
    static int ownAlliance();
};
