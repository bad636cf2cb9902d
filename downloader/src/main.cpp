#include "Cli.h"

int main(int argc, char** argv)
{
    return Kyx::runCli(argc, argv);
}
