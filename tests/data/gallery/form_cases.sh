#!/bin/sh
# gallery --form: a text form and its binary form render to PNG; a missing and a malformed file
# each give one line on stderr and exit status 1; a form with an unknown class renders with a
# placeholder and names the class on stderr; the palette pages render.
# Arguments: the gallery, formconv, the data folder, a scratch folder.
gallery="$1" formconv="$2" data="$3" out="$4"
set -u
mkdir -p "$out"
fail() { echo "FAIL: $*"; exit 1; }

"$gallery" --form "$data/extra.txt" --png "$out/extra-text.png" || fail "text form"
[ -s "$out/extra-text.png" ] || fail "no PNG from the text form"
"$formconv" --to binary "$data/extra.txt" "$out/extra.dfm" || fail "formconv"
"$gallery" --form "$out/extra.dfm" --png "$out/extra-binary.png" || fail "binary form"
cmp -s "$out/extra-text.png" "$out/extra-binary.png" || fail "the two forms render differently"

for f in "$data/no-such-file.txt" "$data/malformed.txt"; do
  "$gallery" --form "$f" --png "$out/bad.png" 2>"$out/err.txt" >/dev/null
  rc=$?
  [ "$rc" -eq 1 ] || fail "$f: exit status $rc"
  [ "$(wc -l <"$out/err.txt")" -eq 1 ] || fail "$f: not one line: $(cat "$out/err.txt")"
  grep -q "^gallery: " "$out/err.txt" || fail "$f: $(cat "$out/err.txt")"
done
"$gallery" --form "$data/unknown.txt" --png "$out/unknown.png" 2>"$out/err.txt" >/dev/null || fail "unknown class: $(cat "$out/err.txt")"
[ -s "$out/unknown.png" ] || fail "no PNG from the form with an unknown class"
grep -q "TNoSuchControl (1)" "$out/err.txt" || fail "unknown class not named: $(cat "$out/err.txt")"
# A form of one of each Standard page class reads with no word from the checker.
"$formconv" --check "$data/components/standard.txt" >/dev/null 2>"$out/check.txt" || fail "standard.txt: $(cat "$out/check.txt")"
[ ! -s "$out/check.txt" ] || fail "standard.txt warns: $(cat "$out/check.txt")"
# The palette pages render to one PNG each.
"$gallery" --png "$out/pages" >/dev/null || fail "pages"
for p in Standard Additional System KVD KV_Extra; do [ -s "$out/pages/$p.png" ] || fail "no page $p"; done
echo ok
