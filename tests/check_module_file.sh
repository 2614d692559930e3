#!/bin/sh
# Checks what a host relies on in the built module file before it loads it:
# the right kind of 32-bit x86 file, exactly one exported symbol (mcn_main),
# nothing imported, and no static constructors; for the DLL also a version
# resource that names the version of its image_information.
#
#   check_module_file.sh elf <module.so> <readelf>
#   check_module_file.sh pe  <module.dll> <objdump for i686 PE files>
#
# Prints each fault found and exits 1 if there is any.
set -u

kind=$1
file=$2
tool=$3
faults=0

fault() {
  echo "$file: $*" >&2
  faults=$((faults + 1))
}

# A list on one line, cut after a few items.
brief() {
  echo "$1" | awk 'NF { n++; if (n <= 5) printf "%s%s", (n > 1 ? ", " : ""), $0 }
                   END { if (n > 5) printf ", ... (%d in all)", n }'
}

run() {
  "$tool" "$@" "$file" 2>&1 || { echo "$tool $* $file failed" >&2; exit 1; }
}

[ -f "$file" ] || { echo "$file: no such file" >&2; exit 1; }

check_elf() {
  header=$(run -h)
  echo "$header" | grep -q 'Class:[[:space:]]*ELF32$' || fault "not an ELF32 file"
  echo "$header" | grep -q 'Machine:[[:space:]]*Intel 80386$' || fault "not an i386 file"
  echo "$header" | grep -q 'Type:[[:space:]]*DYN' || fault "not a shared object"

  dynamic=$(run -d -W)
  needed=$(echo "$dynamic" | grep '(NEEDED)')
  [ -z "$needed" ] || fault "needs other files: $(brief "$needed")"
  # Static constructors and destructors run from these entries.
  ctors=$(echo "$dynamic" | grep -E '\((INIT|FINI|INIT_ARRAY|FINI_ARRAY|PREINIT_ARRAY)(SZ)?\)')
  [ -z "$ctors" ] || fault "has start-up or shut-down code: $(brief "$ctors")"

  # .dynsym rows: Num: Value Size Type Bind Vis Ndx Name. Row 0 is the null symbol.
  symbols=$(run --dyn-syms -W | awk '$1 ~ /^[0-9]+:$/ && $1 != "0:"')
  undefined=$(echo "$symbols" | awk '$7 == "UND" { print $8 }')
  [ -z "$undefined" ] || fault "imports symbols: $(brief "$undefined")"
  exported=$(echo "$symbols" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") { print $8 }')
  [ "$exported" = "mcn_main" ] || fault "exports [$(brief "$exported")], not exactly mcn_main"
  echo "$symbols" | awk '$8 == "mcn_main" && $4 != "FUNC" { exit 1 }' || fault "mcn_main is not a function"

  sections=$(run -S -W)
  for name in .init_array .fini_array .preinit_array .ctors .dtors .init .fini; do
    # [Nr] Name Type Addr Off Size ...: a section of that name with a nonzero size.
    echo "$sections" | sed 's/^ *\[ *[0-9]*\] //' |
      awk -v n="$name" '$1 == n && $5 != "000000" { found = 1 } END { exit !found }' &&
      fault "has a $name section"
  done
}

check_pe() {
  info=$(run -p)
  echo "$info" | grep -q 'file format pei-i386' || fault "not an i386 PE file"
  echo "$info" | grep -q 'Magic[[:space:]]*010b[[:space:]]*(PE32)' || fault "not PE32"
  echo "$info" | grep -q '^[[:space:]]*DLL$' || fault "not a DLL"
  echo "$info" | awk '$1 == "AddressOfEntryPoint" && $2 ~ /^0+$/ { exit 1 }' ||
    fault "has no load entry"

  # Data directory sizes. An import directory of at most one descriptor (20
  # bytes) is only the terminating null descriptor: it names no DLL.
  dir_size() {
    echo "$info" | awk -v name="$1" '$1 == "Entry" && index($0, name) { print $4; exit }'
  }
  imports=$(dir_size "Import Directory")
  [ $((0x${imports:-0})) -le 20 ] || fault "has an import table of 0x$imports bytes"
  for name in "Delay Import Directory" "Bound Import Directory" "Import Address Table Directory" \
    "Thread Storage Directory"; do
    size=$(dir_size "$name")
    [ $((0x${size:-0})) -eq 0 ] || fault "has a non-empty $name (0x$size bytes)"
  done
  dlls=$(echo "$info" | grep 'DLL Name:')
  [ -z "$dlls" ] || fault "imports from: $(brief "$dlls")"

  # The export name table: lines "[   0] name" after its heading.
  exported=$(echo "$info" |
    awk '/^\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
         table && /^[[:space:]]*\[/ { sub(/^[[:space:]]*\[[[:space:]]*[0-9]+\][[:space:]]*/, ""); print; next }
         table { table = 0 }')
  [ "$exported" = "mcn_main" ] || fault "exports [$(brief "$exported")], not exactly mcn_main"
  count=$(echo "$info" | awk '/Export Address Table[[:space:]]+[0-9a-f]+$/ { print $4; exit }')
  [ "${count:-x}" = "00000001" ] || fault "export address table holds ${count:-no} entries"

  # The PE linker script folds .ctors and .dtors into .text, between
  # ___CTOR_LIST__ and ___DTOR_LIST__: a list of only its two end marks (-1
  # and 0, 8 bytes) holds no constructor. Without a symbol table, a .text that
  # took in data is the sign.
  symbols=$(run -t)
  ctor_list=$(echo "$symbols" | awk '$NF == "___CTOR_LIST__" { print $(NF - 1); exit }')
  dtor_list=$(echo "$symbols" | awk '$NF == "___DTOR_LIST__" { print $(NF - 1); exit }')
  sections=$(run -h)
  if [ -n "$ctor_list" ] && [ -n "$dtor_list" ]; then
    list_bytes=$((dtor_list - ctor_list))
    [ "$list_bytes" -eq 8 ] || fault "has static constructors ($list_bytes-byte constructor list)"
  elif echo "$sections" | awk '$2 == ".text" { getline; if ($0 ~ /DATA/) found = 1 } END { exit !found }'; then
    fault "has data in .text (static constructors?)"
  fi
  for name in .ctors .dtors .CRT .init_array .fini_array .tls; do
    # Idx Name Size VMA ...: a section of that name with a nonzero size.
    echo "$sections" |
      awk -v n="$name" '$2 == n && $3 !~ /^0+$/ { found = 1 } END { exit !found }' &&
      fault "has a $name section"
  done
}

# The bytes of the file from an offset on, as one line of hexadecimal pairs.
hex_at() {
  od -A n -t x1 -j "$1" -N "$2" "$file" | tr -d ' \n'
}

# A zero-filled text field of image_information, found by its tag.
image_text() {
  tag_offset=$(LC_ALL=C grep -obUa 'QVT_Image_Information=' "$file" | head -n 1 | cut -d: -f1)
  [ -n "$tag_offset" ] || return 1
  dd if="$file" bs=1 skip=$((tag_offset + $1)) count="$2" 2>/dev/null | tr -d '\000'
}

# The version resource: present, and its file and product versions, as texts
# and as the fixed numbers, are the image information's version ("d.dd" gives
# d.d.d) and the release's build number ("d.dd.nnnn.TAG").
check_version_resource() {
  echo "$info" | grep -q 'Entry: ID: 0x000010,' || { fault "has no version resource"; return; }
  if ! version=$(image_text 32 6) || ! release=$(image_text 38 20); then
    fault "has no image information"
    return
  fi
  build=$(echo "$release" | cut -d. -f3 | awk '{ print $1 + 0 }')
  expected=$(echo "$version" | sed -n 's/^\([0-9]\)\.\([0-9]\)\([0-9]\)$/\1.\2.\3/p').$build
  strings_tool=${tool%objdump}strings
  command -v "$strings_tool" >/dev/null 2>&1 || strings_tool="strings"
  texts=$("$strings_tool" -a -el "$file")
  value() { echo "$texts" | awk -v key="$1" 'found { print; exit } $0 == key { found = 1 }'; }
  for key in FileVersion ProductVersion; do
    [ "$(value $key)" = "$expected" ] ||
      fault "version resource: $key \"$(value $key)\", not $expected (version $version, release $release)"
  done
  [ "$(value Release)" = "$release" ] || fault "version resource: Release \"$(value Release)\", not $release"
  [ "$(value OriginalFilename)" = "kvzdtmod.dll" ] ||
    fault "version resource: OriginalFilename \"$(value OriginalFilename)\""
  # VS_FIXEDFILEINFO: the signature 0xfeef04bd, the structure version, then
  # the file and the product version, each as two words (major << 16 | minor,
  # build << 16 | revision).
  fixed=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$file" | head -n 1 | cut -d: -f1)
  numbers=$(echo "$expected" | awk -F. '{ printf "%04x%04x%04x%04x", $2, $1, $4, $3 }')
  # The words are little-endian: the pairs of each word come low byte first.
  swap() { echo "$1" | sed 's/\(..\)\(..\)\(..\)\(..\)\(..\)\(..\)\(..\)\(..\)/\2\1\4\3\6\5\8\7/'; }
  if [ -z "$fixed" ] || [ "$(hex_at $((fixed + 8)) 16)" != "$(swap "$numbers")$(swap "$numbers")" ]; then
    fault "version resource: the fixed file and product versions are not $expected"
  fi
}

case "$kind" in
  elf) check_elf ;;
  pe)
    check_pe
    check_version_resource
    ;;
  *) echo "usage: $0 elf|pe <module file> <tool>" >&2; exit 2 ;;
esac

if [ "$faults" -ne 0 ]; then
  echo "$file: $faults fault(s)" >&2
  exit 1
fi
if [ "$kind" = pe ]; then
  echo "$file: one export (mcn_main), no imports, no static constructors, version $expected"
else
  echo "$file: one export (mcn_main), no imports, no static constructors"
fi
