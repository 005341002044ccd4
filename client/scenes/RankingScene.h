#pragma once
// The rankings of the world: the players' (main scene 10) and the
// alliances' (main scene 9) are one program with two kinds of record and two
// sets of texts, and this layer is that program. A full-screen list ranks
// every record of the store by the column that the switch at its top
// chooses (population, attack, defence or raids), highest first; records
// with equal values keep the store's order. Each row shows the name and the
// four values, always in that order and without a rank number, and its
// button opens the record: the subclass says what that is.
//
// A world can hold thousands of players, so the list builds only the rows
// that can be on screen, with a margin of one row above and below. The
// list's container is as tall as every row together; as the scroll offset
// changes, the rows that have left the view are thrown away and the ones
// that have come into it are made, each exactly as it would be in a list of
// every row. Everything else reads as if every record had its row.
//
// The screen reads the store when it opens and when the column changes, and
// listens to nothing from the server. Each visit starts on population. The
// back key ends the game.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"

namespace engine {
class ScrollView;
}

// What a ranking row shows of a player or an alliance.
struct RankingRecord {
    int ident = 0;
    std::string name;
    int population = 0;
    int attacking = 0;
    int defending = 0;
    int robbing = 0;

    // Players and alliances carry these fields under the same names.
    template <class Record>
    static RankingRecord of(const Record& record) {
        return {record.ident,     record.name,      record.population,
                record.attacking, record.defending, record.robbing};
    }
    template <class Record>
    static std::vector<RankingRecord> allOf(const std::vector<Record>& records) {
        std::vector<RankingRecord> out;
        out.reserve(records.size());
        for (const Record& record : records) out.push_back(of(record));
        return out;
    }
};

class RankingScene : public engine::Layer {
  public:
    // The switch's buttons by index, which is also each button's tag: the
    // store's column the list is ordered by, and the button's centre in the
    // switch row. These are the only column names that reach the store.
    struct Column {
        const char* column;
        engine::Vec2 button;
    };
    static constexpr std::array<Column, 4> kColumns = {{
        {"population", {96, 30}},
        {"attacking", {288, 30}},
        {"defending", {480, 30}},
        {"robbing", {672, 30}},
    }};
    // The switch's captions, in the order of kColumns.
    using Captions = std::array<const char*, kColumns.size()>;

    static constexpr float kRowWidth = 768;
    static constexpr float kRowHeight = 64;
    static constexpr float kSwitchHeight = 60;
    static constexpr float kListHeight = 960;
    // How many rows are kept built beyond the view, above and below.
    static constexpr int kMarginRows = 1;

    // The frame, the back button and the back key, then the list by
    // population.
    bool init();

    // Shows the list ranked by the column whose index is the sender's tag,
    // in place of the one on show; the scene itself (or no sender) stands
    // for population. A tag that is no index of kColumns does nothing.
    void viewData(engine::Node* sender);
    // The row above the records: one button per column, the one at `index`
    // disabled.
    std::unique_ptr<engine::Node> getTopSwitch(int index);
    // Back to the village.
    void goBack(engine::Node* sender);
    // The back key ends the game; other keys do nothing.
    void onKeyReleased(engine::KeyCode key, engine::Event& event);

    // The index of the column on show.
    int columnIndex() const { return column_; }
    // Every record in the order shown, top first.
    const std::vector<RankingRecord>& records() const { return records_; }
    // The list on screen; null before init.
    engine::ScrollView* list() const { return list_; }
    // How many rows are built at the moment.
    size_t builtRows() const { return rows_.size(); }

  protected:
    RankingScene(std::string title, Captions captions);

    // Every record of the store, highest value of the column first.
    virtual std::vector<RankingRecord> recordsBy(const std::string& column) const = 0;
    // A row's button; the sender's tag is the record's ident.
    virtual void openRecord(engine::Node* sender) = 0;

  private:
    // A built row and the index in records_ it shows; rows hold the records
    // whose index is theirs modulo their number.
    struct Row {
        engine::Node* node = nullptr;
        int index = -1;
    };

    void showFrame();
    void showList(int column);
    // Brings the built rows to the records in view; does nothing while they
    // already are.
    void showRowsInView();
    void showRecord(Row& row, int index);
    std::unique_ptr<engine::Node> makeRow(int index);

    std::string title_;
    Captions captions_;
    engine::Size visibleSize_;
    engine::ScrollView* list_ = nullptr;
    int column_ = 0;
    std::vector<RankingRecord> records_;
    std::vector<Row> rows_;
    int firstShown_ = -1;
};
