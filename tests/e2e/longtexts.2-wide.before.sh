#!/usr/bin/env bash
# Fills the realm with the longest texts and the biggest figures the server
# allows, as a long game between players who like long names would have
# left it:
#   players  W × 25 (the story's player), Ǆ × 25 (U+01C4, the widest
#            letter), M × 25 and Ш × 25, every name of the most letters;
#   villages W × 50 and M × 50 (his two), Ǆ × 50 (his ally's), side by side
#            on the map: names of the most letters, written here since the
#            rename box stops at 25;
#   his alliance  W × 50, with a long description; Ǆ is its member, M asks
#            to join, Ш is free to be invited;
#   letters, threads and replies with titles of 200 characters and long texts;
#   two battles of 100000 against 100000, fought by the server, whose
#            reports name both villages;
#   figures  three store barns and two grain lofts at level 20 (1201000 and
#            801000), stocks 1000 below them, 987654 gold, every boost for
#            999 hours, batches of 100000 in training, a research and an
#            improvement running for 999 hours, and armies of 100000 at
#            home, outside, on the way and coming home.
set -euo pipefail
source "$(dirname "$0")/world.sh"

# TEXT repeated COUNT times: repeat TEXT COUNT.
repeat() {
    local out="" i
    for ((i = 0; i < $2; i++)); do out+=$1; done
    printf '%s' "$out"
}
register_player "$(repeat Ǆ 25)" device-dz
register_player "$(repeat M 25)" device-m
register_player "$(repeat Ш 25)" device-sha

wide=$(repeat W 25)
dz=$(repeat Ǆ 25)
player=$(player_named "$wide")
ally=$(player_named "$dz")
asker=$(player_named "$(repeat M 25)")
free=$(player_named "$(repeat Ш 25)")
for who in "$ally" "$asker" "$free"; do
    [[ -n $who ]] || { echo "a player of 25 letters was not registered"; exit 1; }
done
village=$(village_of "$player")
neighbour=$(village_of "$ally")
x=$(db "SELECT x FROM villages WHERE id = $village")
y=$(db "SELECT y FROM villages WHERE id = $village")
now=$(date +%s)
# Hundreds of hours: every countdown shows three digits of hours.
far=$((now + 999 * 3600))

# The villages, side by side: his ally's east of his, his second west.
db "BEGIN;
DELETE FROM villages WHERE y = $y AND x IN ($x - 1, $x + 1) AND id <> $neighbour;
UPDATE villages SET x = $x + 1, y = $y, name = '$(repeat Ǆ 50)' WHERE id = $neighbour;
UPDATE villages SET name = '$(repeat W 50)' WHERE id = $village;
INSERT INTO villages (player_id, parent_id, name, x, y, wood, stone, iron, crop, updated_at, population)
    VALUES ($player, $village, '$(repeat M 50)', $x - 1, $y, 750, 750, 750, 750, $now, 2);
COMMIT;"
second=$(db "SELECT id FROM villages WHERE player_id = $player AND id <> $village")
db "INSERT INTO buildings (village_id, type, side, position, level) VALUES ($second, 101, 1, 1, 1)"

# His first village grown to its end: every building of the centre at
# level 20 (three store barns and two grain lofts among them), the fields
# of the ring too, a horse yard with no researched rider (its training
# screen has only its hint) and two upgrades under way for 999 hours. Its
# population of five digits is written here: the server counts it anew
# only when a building changes.
db "BEGIN;
UPDATE buildings SET level = 20 WHERE village_id = $village;
INSERT INTO buildings (village_id, type, side, position, level) VALUES
    ($village, 102, 1, 2, 20), ($village, 102, 1, 3, 20), ($village, 102, 1, 4, 20),
    ($village, 103, 1, 5, 20), ($village, 103, 1, 6, 20), ($village, 104, 1, 7, 20),
    ($village, 105, 1, 8, 20), ($village, 106, 1, 9, 20), ($village, 107, 1, 10, 20),
    ($village, 108, 1, 11, 20), ($village, 110, 1, 12, 20), ($village, 117, 1, 13, 20),
    ($village, 116, 1, 14, 20), ($village, 121, 1, 15, 19),
    ($village, 204, 0, 5, 20), ($village, 204, 0, 6, 19);
INSERT INTO queue (village_id, kind, item, count, position, building_id, start, end)
    SELECT village_id, side, type, 0, position, id, $now, $far FROM buildings
    WHERE village_id = $village AND level = 19;
UPDATE villages SET wood = 1200000, stone = 1200000, iron = 1200000, crop = 800000,
    updated_at = $now, population = 98765 WHERE id = $village;
COMMIT;"

# Two battles, fought by the server: his ally's 100000 pike levies on his
# village and his 100000 hill runners on hers, each against 100000 at home.
db "BEGIN;
INSERT INTO armies (player_id, home_id, village_id, unit_id, level, count) VALUES
    ($player, $village, $village, 301, 20, 100000), ($ally, $neighbour, $neighbour, 301, 0, 100000);
INSERT INTO movements (type, from_id, target_id, home_id, player_id, units, start, end) VALUES
    (2, $neighbour, $village, $neighbour, $ally, '301:100000:0', $now - 10, $now - 1),
    (2, $village, $neighbour, $village, $player, '303:100000:20', $now - 10, $now - 1);
COMMIT;"
as_device wide "$URL/game/player/$player" >/dev/null
expect_equal "the reports of the battles" 4 "$(db "SELECT COUNT(*) FROM reports")"

# The armies as the story shows them: his at home, his ally's standing in
# his village, his standing in hers, his attack on its way and his pike
# levies coming home with booty, 100000 each.
db "BEGIN;
DELETE FROM armies WHERE player_id IN ($player, $ally);
DELETE FROM movements;
INSERT INTO armies (player_id, home_id, village_id, unit_id, level, count) VALUES
    ($player, $village, $village, 301, 20, 100000), ($player, $village, $village, 302, 20, 100000),
    ($player, $village, $village, 304, 20, 100000), ($ally, $neighbour, $village, 302, 5, 100000),
    ($player, $village, $neighbour, 303, 19, 100000);
INSERT INTO movements (type, from_id, target_id, home_id, player_id, units, wood, stone, iron, crop,
    start, end) VALUES
    (2, $village, $neighbour, $village, $player, '304:100000:20', 0, 0, 0, 0, $now, $far),
    (4, $neighbour, $village, $village, $player, '301:100000:20', 999999, 999999, 999999, 999999,
     $now, $far);
COMMIT;"

# The drill ground trains three batches of 100000 and the archery butts
# one; the lore house researches the crossbowman and the anvil works
# improves the hill runner, all for 999 hours.
db "BEGIN;
INSERT INTO researches (village_id, unit_id, level, ready, end) VALUES
    ($village, 301, 20, 1, 0), ($village, 302, 20, 1, 0), ($village, 304, 20, 1, 0),
    ($village, 311, 1, 1, 0), ($village, 303, 19, 0, $far), ($village, 305, 0, 0, $far);
INSERT INTO queue (village_id, kind, item, count, position, source, start, end) VALUES
    ($village, 2, 301, 100000, 0, 105, $now, $far), ($village, 2, 302, 100000, 0, 105, $far, $far + 3600),
    ($village, 2, 303, 100000, 0, 105, $far + 3600, $far + 7200),
    ($village, 2, 304, 100000, 0, 116, $now, $far);
COMMIT;"

# The player: gold in the hundred thousands, every boost for 999 hours,
# and the period's best attacker, defender and raider among the four.
db "BEGIN;
UPDATE players SET golds = 987654, plus_end = $far, shield_end = $far, training_end = $far,
    wood_end = $far, stone_end = $far, iron_end = $far, crop_end = $far WHERE id = $player;
UPDATE players SET attacking = 9876543, defending = 9876543, robbing = 9876543
    WHERE id IN ($player, $ally, $asker, $free);
DELETE FROM period_points;
INSERT INTO period_points (period, player_id, kind, points) VALUES
    (0, $player, 1, 9876543), (0, $ally, 1, 9876542), (0, $asker, 1, 9876541),
    (0, $ally, 2, 9876543), (0, $player, 2, 9876542), (0, $free, 2, 9876541),
    (0, $asker, 3, 9876543), (0, $free, 3, 9876542), (0, $player, 3, 9876541);
COMMIT;"

# His alliance, of the longest name, with its longest member and a
# player who asks to join.
words="Warriors of the wide western marches, we hold every ford and hillfort between the Wyvern Water and \
the Wandering Hills. Whoever wishes to join writes to the founder first; whoever wavers in war is sent away. \
$(repeat W 60) is our war cry, and we shout it whole."
db "BEGIN;
INSERT INTO alliances (name, description, founder_id, created_at)
    VALUES ('$(repeat W 50)', '$words $words', $player, $now);
UPDATE players SET alliance_id = last_insert_rowid(), joined_at = $now WHERE id IN ($player, $ally);
INSERT INTO requests (player_id, alliance_id, invite, created_at)
    SELECT $asker, alliance_id, 0, $now FROM players WHERE id = $player;
COMMIT;"
alliance=$(db "SELECT alliance_id FROM players WHERE id = $player")

# Letters both ways and threads in both forums: titles of 200 characters,
# texts of many lines and a word longer than any line.
text="$words

$words

$(repeat W 120)

$words"
db "BEGIN;
INSERT INTO messages (sender, receiver, title, text, is_read, created_at) VALUES
    ($ally, $player, '$(repeat W 200)', '$text', 0, $now - 3600),
    ($asker, $player, '$(repeat Ǆ 200)', '$text', 1, $now - 7200),
    ($player, $ally, 'Re: $(repeat W 196)', '$text', 0, $now - 60);
INSERT INTO posts (parent_id, alliance_id, player_id, title, text, created_at, last_reply) VALUES
    (0, 0, $ally, '$(repeat W 200)', '$text', $now - 7200, $now - 60),
    (0, 0, $free, '$(repeat Ǆ 200)', '$text', $now - 3600, $now - 3600),
    (0, $alliance, $player, '$(repeat M 200)', '$text', $now - 3600, $now - 3600);
INSERT INTO posts (parent_id, alliance_id, player_id, title, text, created_at, last_reply)
    SELECT id, 0, $player, 'Re: $(repeat W 196)', '$text', $now - 60, $now - 60 FROM posts
    WHERE title = '$(repeat W 200)';
INSERT INTO posts (parent_id, alliance_id, player_id, title, text, created_at, last_reply)
    SELECT id, 0, $asker, '$(repeat Ǆ 200)', '$text', $now - 30, $now - 30 FROM posts
    WHERE title = '$(repeat W 200)';
COMMIT;"
