#pragma once

#include "services/promptservice.h"

// The prompts of a window run: real message boxes and dialogs. In a command-line run it opens
// nothing and answers as the unattended service does. The program installs it at start-up.
PromptService *widgetPromptService();
