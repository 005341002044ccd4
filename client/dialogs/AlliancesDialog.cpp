/*
 * Copies the alliances from the store, shows one button row for each, and opens the member list of
 * the one tapped. Because the new dialog is added above rather than in place of this one, the
 * alliances copy and the rows stay in use for further taps.
 */
#include "dialogs/AlliancesDialog.h"

#include <algorithm>

#include "dialogs/AllianceMembersDialog.h"
#include "dialogs/AllianceRows.h"
#include "store/AllianceModel.h"

std::unique_ptr<AlliancesDialog> AlliancesDialog::createDialog() {
    auto dialog = std::make_unique<AlliancesDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AlliancesDialog::init() {
    if (!initWithTitle("Alliances")) return false;
    alliances = AllianceModel::getAlliances();
    std::vector<std::unique_ptr<engine::Node>> rows;
    int index = 0;
    for (const Alliance& alliance : alliances) {
        rows.push_back(AllianceRows::nameRow(
            alliance.name, index++, [this](engine::Node* sender) { viewAlliance(sender); }, alliance.ident));
    }
    AllianceRows::addTable(*this, engine::Vec2(frameLeft, frameTop), std::move(rows));
    return true;
}

void AlliancesDialog::viewAlliance(engine::Node* sender) {
    if (!sender) return;
    const int alliance = sender->tag();
    // Only ids listed by init are accepted; the tag is compared with the dialog's own copy, so an
    // alliance gone from the store since then still passes here.
    if (std::none_of(alliances.begin(), alliances.end(),
                     [alliance](const Alliance& listed) { return listed.ident == alliance; }))
        return;
    // When the member list cannot be created, openAbove receives null and this dialog simply stays
    // as it is.
    AllianceRows::openAbove(*this, AllianceMembersDialog::createDialog(alliance));
}
