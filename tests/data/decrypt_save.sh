#!/bin/sh
# Cross-checks the save format with tools that share no code with the game: runs a program that
# writes pp.dat into a fresh data directory, derives the key with Python's hashlib, decrypts with
# the openssl command and checks the JSON text (keys, order, indentation, zero padding).
#
#   decrypt_save.sh WORKDIR EXPECTED_LEVEL COMMAND [ARGS...]
# The key material comes from GW_SAVE_PASS, GW_SAVE_SALT and GW_SAVE_IV.
# COMMAND gets "--data-dir WORKDIR/data" appended.
set -eu
work=$1 level=$2
shift 2
pass=${GW_SAVE_PASS:?} salt=${GW_SAVE_SALT:?} iv=${GW_SAVE_IV:?}
rm -rf "$work"
mkdir -p "$work/data"
"$@" --data-dir "$work/data"
test -s "$work/data/pp.dat" || { echo "no pp.dat was written" >&2; exit 1; }
test -s "$work/data/gs.dat" || { echo "no gs.dat was written" >&2; exit 1; }

key=$(python3 -c 'import hashlib, sys
print(hashlib.pbkdf2_hmac("sha1", sys.argv[1].encode(), sys.argv[2].encode(), 1000, 16).hex())' "$pass" "$salt")
ivhex=$(python3 -c 'import sys; print(sys.argv[1].encode().hex())' "$iv")

base64 -d "$work/data/pp.dat" > "$work/cipher.bin"
openssl enc -d -aes-128-cbc -nopad -K "$key" -iv "$ivhex" -in "$work/cipher.bin" -out "$work/plain.bin"

python3 - "$work/plain.bin" "$work/data/pp.dat" "$level" <<'PY'
import json, sys
plain = open(sys.argv[1], "rb").read()
line = open(sys.argv[2], "rb").read()
level = int(sys.argv[3])
assert b"\n" not in line and b"\r" not in line, "pp.dat is one line of Base64"
assert len(plain) % 16 == 0, "whole cipher blocks"
text = plain.rstrip(b"\0")
assert len(plain) - len(text) < 16, "at most 15 bytes of zero padding"
keys = []
record = json.loads(text.decode("utf-8"), object_pairs_hook=lambda pairs: (keys.append([k for k, _ in pairs]), dict(pairs))[1])
expected = ["TutorialLevel", "TutorialStage", "CurrentLevel", "LastProductionObject",
            "CurrentProductionObject", "NotificationOnShelfWasShown", "Resources", "CollectionList",
            "AuctionConstructableObjectsList", "AuctionModelsDataList", "BoughtShelfIds", "ExitTime",
            "OwnedColors", "OwnedStand", "OwnedShapes", "OwnedPatterns", "UpgradeLevels",
            "CurrentStarCount", "OfflinePeriodCount"]
assert keys[-1] == expected, "saved keys and order: %r" % keys[-1]
assert text.startswith(b'{\n    "TutorialLevel": '), "indented with four spaces"
assert record["CurrentLevel"] == level, record["CurrentLevel"]
assert any(r["Type"] == 1 and r["Count"] > 0 for r in record["Resources"]), record["Resources"]
for item in record["CollectionList"]:
    assert list(item) == ["Id", "Parts", "StandId", "AuctionTierId"], list(item)
    for part in item["Parts"]:
        assert list(part) == ["Id", "ColorId", "Size", "PatternId"], list(part)
print("pp.dat decrypts with openssl to the expected record")
PY
