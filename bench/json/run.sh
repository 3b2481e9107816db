#!/bin/bash
# Alternates json_parse (tesslet-run of jsonparse.vrs) and json.loads on the
# three documents of documents.py, pinned to one core, three rounds each:
#   bench/json/run.sh BUILD_DIR [CORE] [OTHER_BUILD_DIR]
# (OTHER_BUILD_DIR: a second tesslet-run, say the state before a change,
# alternated with the first).
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd) core=${2:-5} other=${3:+$(cd "$3" && pwd)}
docs=${QZ_JSON_DOCS:-/tmp/qz_json_docs}
mkdir -p "$docs"
cd "$docs"
[ -f doc_logs.json ] || python3 "$here/documents.py"
for doc in doc_records doc_geo doc_logs; do
  # The runner's file builtins read from the folder they run in.
  export QZ_JSON_FILE=$docs/$doc.json
  for round in 1 2 3; do
    line="$doc round $round: json_parse $(taskset -c "$core" "$build/tesslet-run" "$here/jsonparse.vrs" | head -1) ms"
    [ -n "$other" ] && line="$line, other $(taskset -c "$core" "$other/tesslet-run" "$here/jsonparse.vrs" | head -1) ms"
    echo "$line, json.loads (wall, cpu) $(taskset -c "$core" python3 "$here/jsonloads.py" "$QZ_JSON_FILE") ms"
  done
done
uptime
