// Prints what the running program tells the desktop about itself, one item a line, for the
// packaging tests to hold against the installed launcher and metainfo.
#include "LumidropApplication.hpp"
#include "QtText.hpp"

#include <iostream>

int main(int argc, char** argv) {
    lumidrop::LumidropApplication app(argc, argv);
    std::cout << lumidrop::toUtf8(QCoreApplication::applicationVersion()) << '\n'
              << lumidrop::toUtf8(QGuiApplication::desktopFileName()) << '\n';
    return 0;
}
