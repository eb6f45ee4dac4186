#!/usr/bin/env bash
# Makes the LHA archives of tests/platform/lzh with another archiver than
# ours (jLHA, Debian's jlha-utils), for the tests to decode them with our
# decoder and with liblhasa. Run once by hand; the archives are kept in the
# repository, so the tests need no Java.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/platform/lzh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PY'
import random
r = random.Random(5)
rows = [f"{i},2024/{1+i%12:02d}/{1+i%28:02d},顧客{r.randrange(5000):05d},商品{r.randrange(2000):04d},"
        f"{r.randrange(100)}個,単価{r.randrange(100000)},金額{r.randrange(10**7)}\r\n" for i in range(6000)]
open('ledger.csv', 'wb').write(''.join(rows).encode('utf-8'))
open('small.csv', 'wb').write(''.join(rows[:1500]).encode('utf-8'))
open('noise.bin', 'wb').write(bytes(r.randrange(256) for _ in range(20000)))
open('zeros.bin', 'wb').write(bytes(150000))
open('one.txt', 'wb').write(b'A')
open('empty.txt', 'wb').write(b'')
b = bytearray()
for i in range(30000):
    b += (i * 2654435761 % 2**32).to_bytes(4, 'little') if i % 5 == 0 else bytes([i % 7, 0, 0, i % 3])
open('records.bin', 'wb').write(bytes(b))
PY
mkdir -p "$out"
rm -f "$out"/*.lzh
jlha a0 "$out/jlha_h0.lzh" ledger.csv zeros.bin one.txt >/dev/null
jlha a1 "$out/jlha_h1.lzh" records.bin noise.bin empty.txt >/dev/null
jlha a "$out/jlha_h2.lzh" small.csv zeros.bin >/dev/null
jlha ao6 "$out/jlha_lh6.lzh" small.csv one.txt >/dev/null
ls -l "$out"
