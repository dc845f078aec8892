# Sourced by ./test.sh (and by tests/harness/check.sh): the CTest options of a run, from
# those a person gave.
#   kk_test_select BUILD_DIR [ctest options]
# sets the array kk_selection to the options for CTest and returns 0, or says why no entry
# is chosen and returns 1. A selection that chooses no entry fails the run (CTest's
# --no-tests=error). A -R that matches no entry but reads as the full name of a case, as
# gtest writes it ("suite.case", "prefix/suite.case/parameter", with or without the
# parameter), runs the entries that hold that case with it alone: -R becomes those
# entries, and KK_TEST_CASES (read by tests/support/kk_test_entry.sh) the cases.

# How entries and cases are named, for the message of a selection that chooses nothing.
kk_test_naming() {
  echo "An entry is a test program's suite: 'suite' (sql_entry, servers/set_up_server), 'suite.firebird' for its" \
    "cases on the embedded Firebird engine, or 'suite.case' for a suite that runs a process a case" \
    "(DevServerPeer); 'ctest --test-dir $1 -N' lists them. A case's full name, 'suite.case' or" \
    "'prefix/suite.case/parameter' (servers/set_up_server.x/postgresql), with or without its parameter, runs" \
    "that case alone: ./test.sh -R 'NAME' (docs/testing.md, \"Choosing entries and cases\")."
}

kk_test_select() {
  local build=$1
  shift
  kk_selection=("$@" --no-tests=error)
  unset KK_TEST_CASES
  local i at='' regex=''
  for ((i = 0; i < $#; i++)); do
    case ${kk_selection[i]} in
      -R | --tests-regex)
        at=$((i + 1))
        regex=${kk_selection[at]:-}
        ;;
    esac
  done
  [ -n "$at" ] || return 0
  local count
  count=$(ctest --test-dir "$build" -N -R "$regex" | sed -n 's/^Total Tests: //p')
  [ "${count:-0}" -gt 0 ] && return 0

  # A case's name: the regex's anchors and escaped points left off.
  local name=${regex#^}
  name=${name%\$}
  name=${name//\\./.}
  if ! [[ $name =~ ^[A-Za-z0-9_/]+\.[A-Za-z0-9_/]+$ ]]; then
    echo "test.sh: no entry matches -R '$regex'. $(kk_test_naming "$build")" >&2
    return 1
  fi
  local suite=${name%%.*}
  # The entries that may hold it, with their programs and filters.
  local candidates
  candidates="^(${suite//./\\.}|${suite//./\\.}\\.firebird|${name//./\\.}(/.*)?)\$"
  local line program='' filter='' entry entries=() cases=() listed test_suite
  while IFS= read -r line; do
    if [[ $line =~ ^[0-9]+:\ Test\ command:\ .*\"([^\"]*)\"\ \"--gtest_filter=([^\"]*)\"$ ]]; then
      program=${BASH_REMATCH[1]}
      filter=${BASH_REMATCH[2]}
    elif [[ $line =~ ^\ *Test\ +#[0-9]+:\ (.*)$ ]] && [ -n "$program" ]; then
      entry=${BASH_REMATCH[1]}
      local held=0
      while IFS= read -r listed; do
        # gtest's listing: "suite." alone on a line, then "  case" ("  # GetParam() = ..." after it).
        if [[ $listed =~ ^([^\ ].*)\.$ ]]; then
          test_suite=${BASH_REMATCH[1]}
        elif [[ $listed =~ ^\ \ ([^\ ]+) ]]; then
          local full=$test_suite.${BASH_REMATCH[1]}
          if [ "$full" = "$name" ] || [[ $full == "$name"/* ]]; then
            cases+=("$full")
            held=1
          fi
        fi
      done < <("$program" --gtest_list_tests --gtest_filter="$filter" 2>/dev/null)
      [ "$held" = 1 ] && entries+=("${entry//./\\.}")
      program=
    fi
  done < <(ctest --test-dir "$build" -N -V -R "$candidates")
  if [ "${#entries[@]}" -eq 0 ]; then
    echo "test.sh: no entry matches -R '$regex', and no case is named '$name'. $(kk_test_naming "$build")" >&2
    return 1
  fi
  kk_selection[at]="^($(IFS='|'; echo "${entries[*]}"))\$"
  export KK_TEST_CASES
  KK_TEST_CASES=$(IFS=':'; echo "${cases[*]}")
  echo "test.sh: '$name' is a case, not an entry: running ${kk_selection[at]} with ${#cases[@]} case(s) alone" \
    "(KK_TEST_CASES=$KK_TEST_CASES)" >&2
}
