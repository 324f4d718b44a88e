#!/usr/bin/env python3
"""A save that decrypts and reads but holds values the game cannot play with: a level at the
largest 32-bit value, negative stars and upgrade levels, a next object and owned elements the
content lacks. The sanitizer build of the game must start on it, play frames without an
overflow, and write it back repaired. Encrypted here with Python's hashlib and the openssl
command, not with the game's code.

    hostile_save.py WORKDIR GAME [ARGS...]

The key material comes from GW_SAVE_PASS, GW_SAVE_SALT and GW_SAVE_IV; the game gets
"--data-dir WORKDIR/data" appended."""
import base64, hashlib, json, os, shutil, subprocess, sys

work, game = sys.argv[1], sys.argv[2:]
data = os.path.join(work, "data")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(data)
key = hashlib.pbkdf2_hmac("sha1", os.environ["GW_SAVE_PASS"].encode(),
                          os.environ["GW_SAVE_SALT"].encode(), 1000, 16).hex()
iv = os.environ["GW_SAVE_IV"].encode().hex()


def openssl(decrypt, payload):
    args = ["openssl", "enc", "-aes-128-cbc", "-nopad", "-K", key, "-iv", iv]
    if decrypt:
        args.insert(2, "-d")
    return subprocess.run(args, input=payload, stdout=subprocess.PIPE, check=True).stdout


record = {"TutorialLevel": -4, "TutorialStage": -1, "CurrentLevel": 2147483647,
          "LastProductionObject": -7, "CurrentProductionObject": 999,
          "NotificationOnShelfWasShown": False, "Resources": [{"Type": 1, "Count": -500}],
          "CollectionList": [], "AuctionConstructableObjectsList": [], "AuctionModelsDataList": [],
          "BoughtShelfIds": [0, 1], "ExitTime": 0, "OwnedColors": [999], "OwnedStand": [],
          "OwnedShapes": [-3], "OwnedPatterns": [], "UpgradeLevels": [2147483647, -9, 2147483647],
          "CurrentStarCount": -2147483648}
plain = json.dumps(record, indent=4).encode()
plain += b"\0" * (-len(plain) % 16)
with open(os.path.join(data, "pp.dat"), "wb") as f:
    f.write(base64.b64encode(openssl(False, plain)))

subprocess.run(game + ["--data-dir", data], check=True)

saved = json.loads(openssl(True, base64.b64decode(open(os.path.join(data, "pp.dat"), "rb").read()))
                   .rstrip(b"\0").decode("utf-8"))
assert saved["CurrentLevel"] == 999999999, saved["CurrentLevel"]
assert saved["TutorialLevel"] == 0 and saved["TutorialStage"] >= 0, saved
assert saved["CurrentStarCount"] == 0, saved["CurrentStarCount"]
assert all(0 <= level < 1000 for level in saved["UpgradeLevels"]), saved["UpgradeLevels"]
assert all(r["Count"] >= 0 for r in saved["Resources"]), saved["Resources"]
assert saved["OwnedColors"] and 999 not in saved["OwnedColors"], saved["OwnedColors"]
assert saved["OwnedStand"] and saved["OwnedShapes"] and -3 not in saved["OwnedShapes"], saved
assert saved["CurrentProductionObject"] not in (999, -1), saved["CurrentProductionObject"]
print("the hostile save was played and written back repaired")
