// Prints what the running program tells the desktop about itself, one item a line, for the
// packaging tests to hold against the installed launcher and metainfo.
#include "ui/LumidropApplication.hpp"
#include "ui/QtText.hpp"

#include <iostream>

int main(int argc, char** argv) {
    lumidrop::LumidropApplication app(argc, argv);
    std::cout << lumidrop::ToUtf8(QCoreApplication::applicationVersion()) << '\n'
              << lumidrop::ToUtf8(QGuiApplication::desktopFileName()) << '\n';
    return 0;
}
