#!/bin/sh
# kvzdt fit --write where a file's replacement could lose something: links,
# owners, modes, hard links, a read-only file or folder, a file size limit.
# Each refused case must leave every file as it was and no temporary behind;
# each rewritten file must keep its owner, group and mode. Runs as root, with
# the user nobody as the second user; skipped (status 77) otherwise.
#
#   fit_write.sh <kvzdt> <catalog that fit changes> <the same catalog fitted>
set -u

tool=$(realpath "$1")
catalog=$(realpath "$2")
fitted=$(realpath "$3")
faults=0

if [ "$(id -u)" != 0 ] || ! id nobody >/dev/null 2>&1; then
  echo "fit_write: skipped: needs root and the user nobody"
  exit 77
fi
nobody_group=$(id -gn nobody)

# A folder every user can reach, with a copy of the tool that nobody may run
# (the build folder may lie under a home folder closed to others).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
cp "$tool" "$work/kvzdt"
chmod 0755 "$work/kvzdt"
cd "$work" || exit 1
# The catalog the tool reads from standard input is a copy, so that a tool
# that wrote through /proc/self/fd/0 would harm nothing else.
cp "$catalog" input.cat

fault() {
  echo "FAIL $case: $*" >&2
  faults=$((faults + 1))
}

# run [as_nobody] ARGS...: the tool's exit status in $status, its standard
# output and error in $out; a tool that waits on a pipe is stopped.
run() {
  as=""
  if [ "$1" = as_nobody ]; then
    shift
    as="setpriv --reuid=nobody --regid=$nobody_group --clear-groups"
  fi
  out=$($as timeout 20 ./kvzdt "$@" 2>&1 <input.cat)
  status=$?
}

expect_status() {
  [ "$status" = "$1" ] || fault "exit status $status, expected $1: $out"
}

expect_out() {
  case $out in
    *"$1"*) ;;
    *) fault "output lacks \"$1\": $out" ;;
  esac
}

same_file() {
  cmp -s "$1" "$2" || fault "$1 is not the same as $2"
}

# The owner, group and mode of a file, as "user:group mode".
facts() {
  stat -c '%U:%G %a' "$1"
}

no_temporary() {
  left=$(find "$work" -name '*.kvzdt-fit-*')
  [ -z "$left" ] || fault "temporary files left: $left"
  rm -f $left
}

# Rewritten through a chain of links: the file behind them changes, the links
# stay links; a link at the old fixed temporary name is not followed.
case=links
mkdir links && cp "$catalog" links/real.cat
ln -s real.cat links/step.cat
ln -s links/step.cat top.cat
echo notes >notes.txt
ln -s notes.txt real.cat.fit-new
ln -s ../notes.txt links/real.cat.fit-new
run fit --write top.cat
expect_status 0
same_file links/real.cat "$fitted"
[ -L top.cat ] && [ -L links/step.cat ] || fault "a link was replaced by a file"
[ "$(cat notes.txt)" = notes ] || fault "notes.txt was written through a link"
no_temporary

# Paths that lead to no regular file: refused with the reason, exit 1,
# nothing touched.
mkfifo pipe.cat
ln -s /proc/self/fd/0 stdin.cat
# /dev/stdin reached through a link of the work folder, so that a faulty
# tool would replace that link rather than the system's /dev/stdin.
ln -s /dev/stdin dev-stdin.cat
# A device of its own (as /dev/null), for the same reason.
mknod null.cat c 1 3
ln -s no-such.cat dangling.cat
mkdir folder.cat
for refused in "stdin.cat|stands for an open descriptor" \
               "dev-stdin.cat|stands for an open descriptor" \
               "pipe.cat|it is a pipe" \
               "null.cat|it is a character device" \
               "dangling.cat|which does not exist" \
               "folder.cat|it is a directory"; do
  path=${refused%%|*}
  case=refused:$path
  before=$(ls -l "$path")
  run fit --write "$path"
  expect_status 1
  expect_out "$path: error: cannot rewrite: "
  expect_out "${refused#*|}"
  [ "$(ls -l "$path")" = "$before" ] || fault "$path changed: $(ls -l "$path")"
done
no_temporary

# Another user's file: its owner, group and private mode are kept.
case=owner
cp "$catalog" theirs.cat
chown nobody:"$nobody_group" theirs.cat
chmod 0600 theirs.cat
run fit --write theirs.cat
expect_status 0
same_file theirs.cat "$fitted"
[ "$(facts theirs.cat)" = "nobody:$nobody_group 600" ] || fault "now $(facts theirs.cat)"
no_temporary

# Refused, file unchanged: read-only even for root, other hard links, an owner
# that nobody cannot give, a folder that nobody cannot write; each message
# says why and what to do.
cp "$catalog" read-only.cat && chmod 0444 read-only.cat
cp "$catalog" linked.cat && ln linked.cat other-name.cat
cp "$catalog" roots.cat && chmod 0666 roots.cat
chmod 1777 "$work"
mkdir closed && cp "$catalog" closed/mine.cat
chown nobody:"$nobody_group" closed/mine.cat && chmod 0555 closed
for refused in "|read-only.cat|is read-only (mode 0444|chmod u+w read-only.cat" \
               "|linked.cat|1 other name (a hard link)|cp -p linked.cat" \
               "as_nobody|roots.cat|belongs to user root|run fit --write as the file's owner" \
               "as_nobody|closed/mine.cat|the folder $work/closed may not be written|"; do
  who=${refused%%|*}
  rest=${refused#*|}
  path=${rest%%|*}
  rest=${rest#*|}
  case=refused:$path
  before=$(facts "$path")
  run $who fit --write "$path"
  expect_status 1
  expect_out "$path: error: cannot rewrite: "
  expect_out "${rest%%|*}"
  expect_out "${rest#*|}"
  same_file "$path" "$catalog"
  [ "$(facts "$path")" = "$before" ] || fault "now $(facts "$path")"
done
case=hard-link
[ "$(stat -c %i linked.cat)" = "$(stat -c %i other-name.cat)" ] || fault "the hard link was split"
no_temporary

# A file size limit is a reported write error: no signal, file unchanged, no
# temporary left.
case=size-limit
{ cat "$catalog"; i=0; while [ $i -lt 400 ]; do
    echo "# a comment line that makes the file larger than the limit allows ....."
    i=$((i + 1)); done; } >large.cat
cp large.cat large-before.cat
out=$(ulimit -f 16 && timeout 20 ./kvzdt fit --write large.cat 2>&1)
status=$?
expect_status 1
expect_out "File too large (a limit on the size of files, such as ulimit -f)"
same_file large.cat large-before.cat
no_temporary

[ $faults -eq 0 ] || exit 1
echo "fit_write: every case passed"
