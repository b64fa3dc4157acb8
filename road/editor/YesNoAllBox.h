#pragma once
// The Yes / No / All question of the editors' delete commands. The platform's message boxes have
// no All button, so the question is a small form of its own ("YesNoAllBox") with the text and the
// three buttons answering mrYes, mrNo and mrAll; closing it otherwise answers mrNo.
#include <string>

int AskYesNoAll(const std::string& caption, const std::string& text);
