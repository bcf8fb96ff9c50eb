/*
 * Keeps one global pointer to the installed services and answers simple questions through it, with
 * neutral results while it is null. The pointer does not own its object.
 */
#include "services/shellservices.h"

namespace {

ShellServices *installedServices = nullptr;

} // namespace

ShellServices::~ShellServices() = default;

ShellServices *shellServices()
{
    return installedServices;
}

ShellServices *setShellServices(ShellServices *services)
{
    // Returning the old pointer lets a test put it back after using its double.
    ShellServices *previous = installedServices;
    installedServices = services;
    return previous;
}

bool isAutoRunOn()
{
    return installedServices && installedServices->autoRunChecked();
}

QString currentDocumentPath()
{
    return installedServices ? installedServices->documentPath() : QString();
}
