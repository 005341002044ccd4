// The rows of the alliance lists with players' names of any length: the
// small buttons stand side by side, and a name stops before them.

#include "dialogs/AllianceRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "engine/Label.h"
#include "engine/Menu.h"

namespace {

class AllianceRowsTest : public testing_support::VillageTest {};

TEST_F(AllianceRowsTest, ARequestRowKeepsItsButtonsApartAndItsNameClearOfThem) {
    for (const std::string& name : {std::string("Fern"), std::string(25, 'W')}) {
        SCOPED_TRACE(name);
        auto row = AllianceRows::requestRow(name, 1, {[](engine::Node*) {}, 9}, {[](engine::Node*) {}, 70});
        engine::Label* label = nullptr;
        std::vector<engine::Rect> buttons;
        for (const auto& child : row->children()) {
            if (auto* text = dynamic_cast<engine::Label*>(child.get())) label = text;
            if (dynamic_cast<engine::Menu*>(child.get())) {
                for (const auto& item : child->children()) buttons.push_back(item->boundingBox());
            }
        }
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_LE(buttons[0].maxX(), buttons[1].minX()) << "Accept stands left of View, apart";
        EXPECT_LE(buttons[1].maxX(), AllianceRows::kRowWidth);
        EXPECT_LE(label->boundingBox().maxX(), buttons[0].minX());
        EXPECT_EQ(label->text(), name);
    }
}

}  // namespace
