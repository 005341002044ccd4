#pragma once
// One battle report (main scene 8), shown as a page in a web view: a table
// ten unit columns wide holding, for the attacker and then for every
// defending village, a grey header naming player and village and three
// rows of unit pictures, counts and struck-through losses, with the booty
// between the attacker and the first defender when there was any. The page
// is made from the report's body, the JSON document the server writes;
// the defenders' names come from the store's map and players.
//
// Opening an unread report tells the server it has been read. Delete asks
// the server to remove it and goes back to the list once the next download
// has arrived, so that the list no longer shows it.

#include <memory>
#include <string>

#include "engine/EventListener.h"
#include "engine/Scene.h"
#include "store/Report.h"
#include "util/Lifetime.h"

class ReportScene : public engine::Layer {
  public:
    // The unit types a report page shows, one column each.
    static constexpr int kFirstUnit = 301;
    static constexpr int kLastUnit = 310;

    // The engine scene holding the layer; null when it fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    // Shows the report whose id the game manager holds.
    bool init();
    // The leather, the top bar, the report's title and its three buttons.
    void setup(const Report& report);

    // The report's table as HTML. Whatever the body holds, this gives a
    // page: what cannot be read shows as empty names and zero counts. Every
    // name goes in HTML-escaped, so that a player's text never becomes markup
    // and a name longer than a line wraps within the page.
    static std::string prepareReportText(const Report& report);
    // The whole page the web view loads: the table on the leather.
    static std::string pageFor(const Report& report);

    void backToReports(engine::Node* sender);
    // Ignores taps after the first: one removal is on its way.
    void deleteReport(engine::Node* sender);
    // The back key ends the game; other keys do nothing.
    void onKeyReleased(engine::KeyCode key, engine::Event& event);

    int reportId() const { return reportId_; }

  private:
    void showPage(const Report& report);
    // To the list: what both the buttons and the end of a deletion do.
    static void returnToList();

    int reportId_ = 0;
    bool deleting_ = false;
    // Expires with the screen, for the answers that come after it.
    Lifetime lifetime_;
};
