/*
 * Keeps constant tables that pair flyer items, main-menu ids and scene ids with the functions that
 * build their dialogs or scenes, and answers lookups over them. A flyer row passes two tests
 * before it is listed: its own predicate on the building type, then isOffered on the player's
 * villages and alliance role. The dialog itself is built later, when a row's factory is called
 * with an OpenContext. Nothing here changes at run time, and the spans and row pointers handed out
 * refer to the tables themselves, so callers own only the nodes that factories return.
 */
#include "scenes/Openers.h"

#include "app/GameManager.h"
#include "dialogs/AcademyDialog.h"
#include "dialogs/AllianceInfoDialog.h"
#include "dialogs/AllianceInviteDialog.h"
#include "dialogs/AllianceJoinersDialog.h"
#include "dialogs/AllianceMembersDialog.h"
#include "dialogs/AlliancesDialog.h"
#include "dialogs/ArmyDialog.h"
#include "dialogs/CreateAllianceDialog.h"
#include "dialogs/ExchangeResourcesDialog.h"
#include "dialogs/InvitationsDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/SendMessageDialog.h"
#include "dialogs/SendResourcesDialog.h"
#include "dialogs/SmithyDialog.h"
#include "dialogs/TrainingDialog.h"
#include "dialogs/WinnersDialog.h"
#include "rules/Types.h"
#include "scenes/AlliancesScene.h"
#include "scenes/CenterScene.h"
#include "scenes/FieldsScene.h"
#include "scenes/ForumScene.h"
#include "scenes/MapScene.h"
#include "scenes/MenuLayer.h"
#include "scenes/MessageScene.h"
#include "scenes/MessagesScene.h"
#include "scenes/PlayersScene.h"
#include "scenes/ReportScene.h"
#include "scenes/ReportsScene.h"
#include "scenes/TopicScene.h"

namespace {

// A row stores a plain function pointer, so each test against a single type needs a function of
// its own; the training row points straight at rules::isTrainingBuilding instead.
bool isArmyOverview(int type) { return type == rules::kArmyOverview; }
bool isAcademy(int type) { return type == rules::kAcademy; }
bool isSmithy(int type) { return type == rules::kSmithy; }
bool isMarketplace(int type) { return type == rules::kMarketplace; }
bool isAllianceBuilding(int type) { return type == rules::kAllianceBuilding; }

// These adapters give dialogs with different arguments the one signature that FlyerOpener::dialog
// can point to, which is why even those that need nothing take the context.
std::unique_ptr<engine::Node> armyDialog(const OpenContext&) { return ArmyDialog::createDialog(); }
// The dialog depends on which building was tapped, so the context's selected building must be
// filled in before this runs.
std::unique_ptr<engine::Node> trainingDialog(const OpenContext& context) {
    return TrainingDialog::createDialog(context.selected.building);
}
std::unique_ptr<engine::Node> academyDialog(const OpenContext&) { return AcademyDialog::createDialog(); }
std::unique_ptr<engine::Node> smithyDialog(const OpenContext&) { return SmithyDialog::createDialog(); }
std::unique_ptr<engine::Node> exchangeDialog(const OpenContext&) {
    return ExchangeResourcesDialog::createDialog();
}
std::unique_ptr<engine::Node> sendDialog(const OpenContext& context) {
    return SendResourcesDialog::createDialog(context.village);
}
// The alliance id goes through unchecked, 0 included. What keeps this item from a player without
// an alliance is the row's InAlliance condition, applied in flyerItems and not here.
std::unique_ptr<engine::Node> allianceMessageDialog(const OpenContext& context) {
    return SendMessageDialog::createDialog(context.alliance, true);
}
std::unique_ptr<engine::Node> membersDialog(const OpenContext& context) {
    return AllianceMembersDialog::createDialog(context.alliance);
}
std::unique_ptr<engine::Node> allianceInfoDialog(const OpenContext&) {
    return AllianceInfoDialog::createDialog();
}
std::unique_ptr<engine::Node> inviteDialog(const OpenContext&) {
    return AllianceInviteDialog::createDialog();
}
std::unique_ptr<engine::Node> joinersDialog(const OpenContext&) {
    return AllianceJoinersDialog::createDialog();
}
std::unique_ptr<engine::Node> createAllianceDialog(const OpenContext&) {
    return CreateAllianceDialog::createDialog();
}
std::unique_ptr<engine::Node> alliancesDialog(const OpenContext&) { return AlliancesDialog::createDialog(); }
std::unique_ptr<engine::Node> invitationsDialog(const OpenContext&) {
    return InvitationsDialog::createDialog();
}
// Main-menu dialogs belong to no building, so their factories take no context and have a pointer
// type of their own.
std::unique_ptr<engine::Node> winnersDialog() { return WinnersDialog::createDialog(); }
std::unique_ptr<engine::Node> optionsDialog() { return OptionsDialog::createDialog(); }

// In menu order within each building.
constexpr FlyerOpener kFlyerOpeners[] = {
    {"showArmyDialog", isArmyOverview, "attack.png", Offered::Always, armyDialog},
    {"showTrainingDialog", rules::isTrainingBuilding, "training.png", Offered::Always, trainingDialog},
    {"showResearches", isAcademy, "research.png", Offered::Always, academyDialog},
    {"smithyDialog", isSmithy, "improve.png", Offered::Always, smithyDialog},
    {"showExchangeResourcesDialog", isMarketplace, "exchange.png", Offered::Always, exchangeDialog},
    {"showSendResourcesDialog", isMarketplace, "send.png", Offered::TwoOrMoreVillages, sendDialog},
    {"showAllianceMembersDialog", isAllianceBuilding, "members.png", Offered::InAlliance, membersDialog},
    {"showAllianceInfoDialog", isAllianceBuilding, "info.png", Offered::Founder, allianceInfoDialog},
    {"showInviteDialog", isAllianceBuilding, "invite.png", Offered::Founder, inviteDialog},
    {"showJoinersDialog", isAllianceBuilding, "accept.png", Offered::Founder, joinersDialog},
    {"messageAllianceDialog", isAllianceBuilding, "message.png", Offered::InAlliance, allianceMessageDialog},
    {"showCreateAllianceDialog", isAllianceBuilding, "create.png", Offered::WithoutAlliance,
     createAllianceDialog},
    {"showAlliancesDialog", isAllianceBuilding, "alliances.png", Offered::WithoutAlliance, alliancesDialog},
    {"showInvitationsDialog", isAllianceBuilding, "invitations.png", Offered::WithoutAlliance,
     invitationsDialog},
};

// Looked up by id, so the order of the rows carries no meaning; if two rows shared an id,
// makeMenuDialog would use the first.
constexpr MenuDialog kMenuDialogs[] = {
    {MenuLayer::kOptionsDialog, "OptionsDialog", optionsDialog},
    {MenuLayer::kWinnersDialog, "WinnersDialog", winnersDialog},
};

// The id is stored in the row and is not the row's position. A scene's createScene also sets the
// current scene itself, as PlayersScene does with kPlayerRankings, so the id here must agree with
// the one set there.
const SceneOpener kSceneOpeners[] = {
    {GameManager::kOuterVillage, "FieldsScene", &FieldsScene::createScene},
    {GameManager::kInnerVillage, "CenterScene", &CenterScene::createScene},
    {GameManager::kWorldMap, "MapScene", &MapScene::createScene},
    {GameManager::kForumThreads, "ForumScene", &ForumScene::createScene},
    {GameManager::kMessageList, "MessagesScene", &MessagesScene::createScene},
    {GameManager::kMessage, "MessageScene", &MessageScene::createScene},
    {GameManager::kReportList, "ReportsScene", &ReportsScene::createScene},
    {GameManager::kReport, "ReportScene", &ReportScene::createScene},
    {GameManager::kAllianceRankings, "AlliancesScene", &AlliancesScene::createScene},
    {GameManager::kPlayerRankings, "PlayersScene", &PlayersScene::createScene},
    {GameManager::kForumThread, "TopicScene", &TopicScene::createScene},
};

// A founder counts as being in an alliance too: with the role Founder, both InAlliance and Founder
// rows pass and WithoutAlliance rows fail. A plain member passes InAlliance only.
bool isOffered(Offered offered, const FlyerState& state) {
    switch (offered) {
        case Offered::Always:
            return true;
        case Offered::TwoOrMoreVillages:
            return state.villages >= 2;
        case Offered::WithoutAlliance:
            return state.role == AllianceRole::None;
        case Offered::InAlliance:
            return state.role != AllianceRole::None;
        case Offered::Founder:
            return state.role == AllianceRole::Founder;
    }
    // Reached only by a value outside the enumeration, which is offered to nobody. Without a
    // default case, compilers can warn when a new Offered value is not handled above.
    return false;
}

}  // namespace

std::span<const FlyerOpener> Openers::flyerOpeners() { return kFlyerOpeners; }

std::span<const MenuDialog> Openers::menuDialogs() { return kMenuDialogs; }

std::span<const SceneOpener> Openers::sceneOpeners() { return kSceneOpeners; }

// Looks at the type alone and ignores the player's state, so the answer can be true whatever
// flyerItems would then list.
bool Openers::hasFlyerMenu(int type) {
    for (const FlyerOpener& row : kFlyerOpeners) {
        if (row.carries(type)) return true;
    }
    return false;
}

// Table order is kept because rows are appended as they are met. For a marketplace, one village
// gives the exchange item alone, and two give exchange and then send. The loop variable must stay
// a reference: the address of a copy would dangle after each turn.
std::vector<const FlyerOpener*> Openers::flyerItems(int type, const FlyerState& state) {
    std::vector<const FlyerOpener*> items;
    for (const FlyerOpener& row : kFlyerOpeners) {
        if (row.carries(type) && isOffered(row.offered, state)) items.push_back(&row);
    }
    return items;
}

const FlyerOpener* Openers::flyerOpener(std::string_view opener) {
    for (const FlyerOpener& row : kFlyerOpeners) {
        // Compares the text, not the pointers, and needs an exact match including case. Neither
        // the building type nor the offer condition is checked here.
        if (opener == row.opener) return &row;
    }
    return nullptr;
}

std::unique_ptr<engine::Node> Openers::makeMenuDialog(int id) {
    for (const MenuDialog& row : kMenuDialogs) {
        // A known id with a null factory gives the same null as an unknown id, so the caller
        // cannot tell the two apart.
        if (row.id == id) return row.dialog ? row.dialog() : nullptr;
    }
    return nullptr;
}
