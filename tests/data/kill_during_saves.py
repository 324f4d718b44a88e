#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while the bot plays and saves (shortly after
an order ends, when its saves are written), a bounded number of times. After every kill pp.dat must decrypt -- key from Python's hashlib, cipher by
the openssl command -- to a whole player record, and no progress that was saved before is lost:
the level on disk never goes back. A last clean run must leave no temporary file behind.

    kill_during_saves.py WORKDIR KILLS GAME [ARGS...]

The key material comes from GW_SAVE_PASS, GW_SAVE_SALT and GW_SAVE_IV; the game gets
"--data-dir WORKDIR/data" and "--autoplay N" appended."""
import hashlib, json, os, random, re, shutil, signal, subprocess, sys, time

work, kills, game = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
data = os.path.join(work, "data")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(data)
key = hashlib.pbkdf2_hmac("sha1", os.environ["GW_SAVE_PASS"].encode(),
                          os.environ["GW_SAVE_SALT"].encode(), 1000, 16).hex()
iv = os.environ["GW_SAVE_IV"].encode().hex()
CORE = ["TutorialLevel", "CurrentLevel", "CurrentProductionObject", "Resources", "OwnedColors",
        "OwnedStand", "OwnedShapes", "CollectionList", "UpgradeLevels"]


def decode(name):
    cipher = os.path.join(work, "cipher.bin")
    with open(os.path.join(data, name), "rb") as f:
        text = f.read()
    assert b"\n" not in text, name + " is one line"
    subprocess.run(["base64", "-d"], input=text, stdout=open(cipher, "wb"), check=True)
    plain = subprocess.run(["openssl", "enc", "-d", "-aes-128-cbc", "-nopad", "-K", key, "-iv", iv,
                            "-in", cipher], stdout=subprocess.PIPE, check=True).stdout
    assert len(plain) % 16 == 0
    record = json.loads(plain.rstrip(b"\0").decode("utf-8"))
    for field in CORE:
        assert field in record, "%s lacks %s" % (name, field)
    return record


rng = random.Random(int(os.environ.get("GW_KILL_SEED", "18")))
level = 0
for attempt in range(kills):
    process = subprocess.Popen(game + ["--data-dir", data, "--autoplay", "1000"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    # Saves come when an order ends: kill shortly after the k-th order is reported done,
    # within the moments its saves are written.
    orders, printed = rng.randint(1, 2), None
    for line in process.stdout:
        match = re.search(r"order \d+ done: .* level (\d+)", line)
        if match:
            printed = int(match.group(1))
            orders -= 1
            if orders == 0:
                break
    time.sleep(rng.uniform(0.0, 0.3))
    process.send_signal(signal.SIGKILL)
    process.wait()
    process.stdout.close()
    record = decode("pp.dat")
    assert record["CurrentLevel"] >= level, "kill %d: level %d on disk after %d was saved" % (
        attempt, record["CurrentLevel"], level)
    # The order before the last one reported was saved long before the kill.
    if printed is not None:
        assert record["CurrentLevel"] >= printed - 1, "kill %d: level %d on disk, %d reported" % (
            attempt, record["CurrentLevel"], printed)
    if os.path.exists(os.path.join(data, "pp.dat.bak")):
        assert decode("pp.dat.bak")["CurrentLevel"] <= record["CurrentLevel"]
    level = record["CurrentLevel"]
    print("kill %d: pp.dat decrypts, level %d" % (attempt + 1, level))

# A clean run: stale temporary files of the kills are gone, and the progress is still there.
subprocess.run(game + ["--data-dir", data, "--autoplay", "1"], check=True,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
left = [name for name in os.listdir(data) if ".tmp-" in name]
assert not left, "temporary files left: %r" % left
final = decode("pp.dat")["CurrentLevel"]
assert final >= level + 1, "the clean run went from level %d to %d" % (level, final)
print("%d kills: every save decrypted with openssl, no progress lost (level %d)" % (kills, final))
