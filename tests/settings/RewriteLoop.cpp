// Rewrites lumidrop.cfg in the working directory forever, alternating the large and the
// small value set, and writes one byte to standard output after each completed Rewrite.
// The crash test kills it at random moments.
#include "SettingsStore.hpp"
#include "TestFiles.hpp"

#include <unistd.h>

int main() {
    lumidrop::SettingsStore store;
    for (unsigned round = 0;; ++round) {
        store.rewrite(round % 2 == 0 ? lumidrop::test::largeValues()
                                     : lumidrop::test::smallValues());
        if (::write(STDOUT_FILENO, "x", 1) != 1)
            return 1;
    }
}
