// routecsv: route fare files to and from CSV.

#include "RouteCsv.h"

#include <QCoreApplication>
#include <QFile>
#include <iostream>

int main(int argc, char** argv) {
    // The import's voice check finds the simulator's voice settings beside
    // this executable, which the application object knows.
    QCoreApplication app(argc, argv);
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args.append(QFile::decodeName(argv[i]));
    }
    return routecsv::Run(args, std::cout, std::cerr);
}
