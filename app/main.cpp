#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/DisplayMessages.h"
#include "app/SoundMessages.h"

int main(int argc, char** argv)
{
    if (const std::optional<int> status = handleCommandLine(argc, argv))
        return *status;
    installDisplayMessages();
    installSoundMessages();
    return runApplication(argc, argv);
}
