// routecsv: route fare files to and from CSV.

#include "RouteCsv.h"

#include <QFile>
#include <iostream>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args.append(QFile::decodeName(argv[i]));
    }
    return routecsv::Run(args, std::cout, std::cerr);
}
