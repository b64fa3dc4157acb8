/*
 * Implements four undoable commands, three that edit the tSelectionSet::MRUList list and one that
 * sets or deletes a tProjCfg key, together with the agents that rebuild them from a stream.
 * Constructing a command creates its kind's agent on first use, and Write puts that agent's token
 * ahead of the command's fields. Reading goes the other way: the agent's Create hands the stream
 * to a Make functor, which reads the fields in the order Write stored them. The agents sit in one
 * shared static struct until ReleaseSettingsUndoAgents frees them.
 */
#include "engine/settings/tUndoCommands.h"

#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tStream.h"
#include "engine/settings/tProjCfg.h"

#include <memory>

namespace {

// Create expects the stream to stand just past the token, since the Make functors read only
// fields. The caller owns the command returned.
template <class Make>
class tSettingsAgent : public tUndoAgent {
public:
    tUndoableCommand* Create(tInputStream& in) override { return Make()(in); }
};

struct MakeMRUDelete {
    tUndoableCommand* operator()(tInputStream& in) const
    {
        tString name;
        in.ReadString(name);
        return new tUndoMRUDeleteCommand(name);
    }
};
struct MakeMRUAdd {
    tUndoableCommand* operator()(tInputStream& in) const
    {
        tString name;
        in.ReadString(name);
        return new tUndoMRUAddCommand(name);
    }
};
struct MakeMRURename {
    tUndoableCommand* operator()(tInputStream& in) const
    {
        tString first, second;
        in.ReadString(first);
        in.ReadString(second);
        return new tUndoMRURenameCommand(first, second);
    }
};
struct MakeProjCfg {
    tUndoableCommand* operator()(tInputStream& in) const
    {
        tString section, key, value;
        in.ReadString(section);
        in.ReadString(key);
        in.ReadString(value);
        // Stays 1 if the read leaves it untouched, so the command would then put the value rather
        // than delete the key.
        std::uint8_t present = 1;
        in.ReadByte(present);
        return new tUndoProjCfgCommand(section, key, value, present != 0);
    }
};

struct tSettingsAgents {
    std::unique_ptr<tUndoAgent> mruDelete, mruAdd, mruRename, projCfg;
};

tSettingsAgents& SettingsAgents()
{
    static tSettingsAgents agents;
    return agents;
}

// The slot is typed by the base class, so the compiler won't catch a Make paired with the wrong
// slot: MakeMRUAdd in mruDelete would read deletions back as additions.
template <class Make>
tUndoAgent* AgentOf(std::unique_ptr<tUndoAgent>& slot)
{
    if (!slot) slot = std::make_unique<tSettingsAgent<Make>>();
    return slot.get();
}

tMRUList* SelectionSetNames() { return tSelectionSet::MRUList(); }

}  // namespace

void ReleaseSettingsUndoAgents()
{
    // Destroying an agent takes its token out of the lookup table, and the emptied slots make
    // AgentOf build new ones. Commands keep a plain pointer to their agent, so tUndoManager's
    // destructor destroys its stacks before calling this.
    SettingsAgents() = tSettingsAgents();
}

tUndoMRUDeleteCommand::tUndoMRUDeleteCommand(tString name)
    : tUndoableCommand(AgentOf<MakeMRUDelete>(SettingsAgents().mruDelete)), name_(std::move(name))
{
}
void tUndoMRUDeleteCommand::Write(tOutputStream& out) const
{
    tUndoableCommand::Write(out);
    out.WriteString(name_);
}
void tUndoMRUDeleteCommand::Execute()
{
    // Without a list the command does nothing.
    if (tMRUList* list = SelectionSetNames()) list->Delete(name_);
}
tUndoableCommand* tUndoMRUDeleteCommand::Clone() const { return new tUndoMRUDeleteCommand(name_); }
tUndoableCommand* tUndoMRUDeleteCommand::Inverse() const { return new tUndoMRUAddCommand(name_); }

tUndoMRUAddCommand::tUndoMRUAddCommand(tString name)
    : tUndoableCommand(AgentOf<MakeMRUAdd>(SettingsAgents().mruAdd)), name_(std::move(name))
{
}
void tUndoMRUAddCommand::Write(tOutputStream& out) const
{
    tUndoableCommand::Write(out);
    out.WriteString(name_);
}
void tUndoMRUAddCommand::Execute()
{
    if (tMRUList* list = SelectionSetNames()) list->Add(name_);
}
tUndoableCommand* tUndoMRUAddCommand::Clone() const { return new tUndoMRUAddCommand(name_); }
tUndoableCommand* tUndoMRUAddCommand::Inverse() const { return new tUndoMRUDeleteCommand(name_); }

tUndoMRURenameCommand::tUndoMRURenameCommand(tString first, tString second)
    : tUndoableCommand(AgentOf<MakeMRURename>(SettingsAgents().mruRename)), first_(std::move(first)),
      second_(std::move(second))
{
}
void tUndoMRURenameCommand::Write(tOutputStream& out) const
{
    tUndoableCommand::Write(out);
    out.WriteString(first_);
    out.WriteString(second_);
}
void tUndoMRURenameCommand::Execute()
{
    // With first_ "A" and second_ "B" this renames B to A; the inverse holds them swapped and
    // renames A to B.
    if (tMRUList* list = SelectionSetNames()) list->Rename(second_, first_);
}
tUndoableCommand* tUndoMRURenameCommand::Clone() const { return new tUndoMRURenameCommand(first_, second_); }
tUndoableCommand* tUndoMRURenameCommand::Inverse() const { return new tUndoMRURenameCommand(second_, first_); }

tUndoProjCfgCommand::tUndoProjCfgCommand(tString section, tString key)
    : tUndoableCommand(AgentOf<MakeProjCfg>(SettingsAgents().projCfg)), section_(std::move(section)), key_(std::move(key))
{
    // Captures the state at construction, so the command must be made before the change it is to
    // take back.
    present_ = tProjCfg::Get(section_, key_, value_) != 0;
}

tUndoProjCfgCommand::tUndoProjCfgCommand(tString section, tString key, tString value, bool present)
    : tUndoableCommand(AgentOf<MakeProjCfg>(SettingsAgents().projCfg)), section_(std::move(section)),
      key_(std::move(key)), value_(std::move(value)), present_(present)
{
}

void tUndoProjCfgCommand::Write(tOutputStream& out) const
{
    tUndoableCommand::Write(out);
    out.WriteString(section_);
    out.WriteString(key_);
    out.WriteString(value_);
    // Comes last, as MakeProjCfg reads it; value_ is written even for an absent key, which keeps
    // the layout fixed.
    out.WriteByte(present_ ? 1 : 0);
}

void tUndoProjCfgCommand::Execute()
{
    // A key that did not exist is removed again rather than written empty.
    if (present_)
        tProjCfg::Put(section_, key_, value_);
    else
        tProjCfg::Delete(section_, key_);
}

tUndoableCommand* tUndoProjCfgCommand::Clone() const
{
    // The four-argument constructor copies the captured state; the two-argument one would read the
    // configuration again.
    return new tUndoProjCfgCommand(section_, key_, value_, present_);
}

// Captures the present value, not value_, so call it before Execute. If value_ is "5" and the key
// now holds "8", the inverse keeps "8"; made after Execute it would keep "5" and restore nothing.
tUndoableCommand* tUndoProjCfgCommand::Inverse() const { return new tUndoProjCfgCommand(section_, key_); }
