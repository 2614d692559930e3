#!/bin/sh
# The module's folders are layers: each may include only itself and the
# folders before it in this list, so that no include runs from a lower layer
# up to a higher one.
#
#   sh tests/check_layers.sh SOURCE_DIR
set -eu
cd "$1"
layers="contract field runtime formats module"
status=0
below=""
for layer in $layers; do
  allowed="$below $layer"
  # Every quoted include of a project folder, as "folder/...".
  for used in $(grep -ho '#include "[a-z_]*/' "$layer"/*.h "$layer"/*.cpp 2>/dev/null |
    sed 's/#include "//; s#/##' | sort -u); do
    case " $allowed " in
      *" $used "*) ;;
      *)
        grep -n "#include \"$used/" "$layer"/*.h "$layer"/*.cpp 2>/dev/null |
          sed "s/^/check_layers: $layer\/ may not include $used\/: /" >&2
        status=1
        ;;
    esac
  done
  below="$allowed"
done
[ $status -eq 0 ] && echo "check_layers: $layers: every include runs down"
exit $status
