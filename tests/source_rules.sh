#!/usr/bin/env bash
# Rules of the sources that the compiler cannot hold them to: outside src/platform nothing
# reaches into the text control's editors (QScintilla or QTextEdit) or includes QScintilla;
# the process hooks for tests live only in src/testing.
#   source_rules.sh SOURCE_DIR
set -euo pipefail
cd "$1"
status=0
report() { echo "FAIL: $1"; echo "$2"; status=1; }
outside=$(find src -name '*.cpp' -o -name '*.h' | grep -v '^src/platform/' | sort)
found=$(grep -nE '(qobject_cast|dynamic_cast|static_cast)<(QsciScintilla|QsciScintillaBase|QTextEdit)\s*\*>' $outside || true)
[ -z "$found" ] || report "a cast to the text control's editors outside src/platform" "$found"
found=$(grep -nE '#include\s*<Qsci/' $outside || true)
[ -z "$found" ] || report "QScintilla included outside src/platform" "$found"
found=$(grep -rnE 'SCRIVLET_(TEST_[A-Z_]+|OPENED_LOG|EXIT_WHEN_IDLE)' src | grep -v '^src/testing/' || true)
[ -z "$found" ] || report "a test hook outside src/testing" "$found"
[ $status -eq 0 ] && echo "source rules: passed"
exit $status
