#!/bin/sh
# The guide's pictures in docs/ are the ones the build draws (docs/CMakeLists.txt):
# after a change to the game, the demos or veld-guide, copy the build's over them.
#   guide_pictures_test.sh DOCS_DIR BUILD_DOCS_DIR
docs=$1
built=$2
status=0
for lang in en ja; do
  if cmp -s "$docs/guide-$lang.png" "$built/guide-$lang.png"; then
    echo "guide-$lang.png is the build's"
  else
    echo "FAIL: $docs/guide-$lang.png differs from the build's $built/guide-$lang.png;" \
      "copy it over if the change is meant"
    status=1
  fi
done
exit $status
