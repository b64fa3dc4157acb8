#pragma once
// The undoable commands of the settings: the recently used selection set names and one value of
// the project configuration file.
#include "engine/base/tString.h"
#include "engine/settings/tUndoManager.h"

// Removes a name from the recently used selection set names; its inverse adds it.
class tUndoMRUDeleteCommand : public tUndoableCommand {
public:
    explicit tUndoMRUDeleteCommand(tString name);
    void Write(tOutputStream& out) const override;
    void Execute() override;
    tUndoableCommand* Clone() const override;
    tUndoableCommand* Inverse() const override;
    const tString& Name() const { return name_; }

private:
    tString name_;
};

// Adds a name to the recently used selection set names; its inverse removes it.
class tUndoMRUAddCommand : public tUndoableCommand {
public:
    explicit tUndoMRUAddCommand(tString name);
    void Write(tOutputStream& out) const override;
    void Execute() override;
    tUndoableCommand* Clone() const override;
    tUndoableCommand* Inverse() const override;
    const tString& Name() const { return name_; }

private:
    tString name_;
};

// Renames the second name back to the first; its inverse renames the other way.
class tUndoMRURenameCommand : public tUndoableCommand {
public:
    tUndoMRURenameCommand(tString first, tString second);
    void Write(tOutputStream& out) const override;
    void Execute() override;
    tUndoableCommand* Clone() const override;
    tUndoableCommand* Inverse() const override;

private:
    tString first_;
    tString second_;
};

// Puts back the value a key of the project configuration file had when the command was made: the
// key is removed again when it did not exist then.
class tUndoProjCfgCommand : public tUndoableCommand {
public:
    tUndoProjCfgCommand(tString section, tString key);
    void Write(tOutputStream& out) const override;
    void Execute() override;
    tUndoableCommand* Clone() const override;
    tUndoableCommand* Inverse() const override;

    // The value read back from a stream (present says whether the key existed).
    tUndoProjCfgCommand(tString section, tString key, tString value, bool present);

private:
    tString section_;
    tString key_;
    tString value_;
    bool present_ = false;
};

// Frees the agents of the four commands; the next command made creates them anew. The undo
// manager calls it when it goes.
void ReleaseSettingsUndoAgents();
