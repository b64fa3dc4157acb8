/*
 * Turns each handler call of the reader into text, so that a test can compare a whole run as one
 * string. A handler passes its record to Record, which has Describe build the line: a prefix, then
 * whatever the record's Visit feeds to a tMemberPrinter. Handlers that also receive group records
 * or a stake-out list then append these through Group and List, as indented lines below their
 * record. All lines gather in one transcript, so their order is the order of the handler calls.
 */
#pragma once
// A reader whose handlers write every record they receive as one line of text: the handler, the
// kind, the sub-code and each member in line order, then the group records and the stake-out
// records that came with it. Its transcript shows what the reader made of a file.
#include "survey/dcimport/tSDRFileReaderBase.h"

#include <cstdio>
#include <string>

namespace dcimport_testing {

// Writes the members of a structure through its Visit.
class tMemberPrinter {
public:
    // Only ever appended to. Describe puts the line's prefix here first, and each member then
    // follows it with its own leading space.
    std::string text;

    static std::string Real(double v)
    {
        // The null value is written as a word, so an unset member can't be taken for a measured
        // number. The comparison is exact: a value merely close to kNullDouble is printed as
        // digits.
        if (v == kNullDouble) return "null";
        char buffer[40];
        // Seventeen significant digits are enough to tell any two different doubles apart, so 0.1
        // comes out as 0.10000000000000001. The longest result, with sign, point and a three-digit
        // exponent, has 24 characters and fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        return buffer;
    }
    // Adds one member as a space, its name, an equals sign and its value. The other methods end up
    // here, so the layout of a member is decided in this one place.
    void Put(const char* name, const std::string& value)
    {
        text += ' ';
        text += name;
        text += '=';
        text += value;
    }
    void Real(const char* name, double v) { Put(name, Real(v)); }
    // The quotes make an empty string and leading or trailing blanks visible in the transcript.
    void Text(const char* name, const tString& v) { Put(name, "\"" + v.str() + "\""); }

    // These are the names a record's Visit calls. The methods for doubles share one format, so the
    // transcript shows a member's name and value but not which method delivered it. The members
    // arrive by non-const reference, yet are only read.
    void D(const char* n, double& v) { Real(n, v); }
    void A(const char* n, double& v) { Real(n, v); }
    void A2(const char* n, double& v) { Real(n, v); }
    void AC(const char* n, double& v) { Real(n, v); }
    void AD(const char* n, double& v) { Real(n, v); }
    void AZ(const char* n, double& v) { Real(n, v); }
    void V(const char* n, double& v) { Real(n, v); }
    void V9(const char* n, double& v) { Real(n, v); }
    void VK(const char* n, double& v) { Real(n, v); }
    void G(const char* n, double& v) { Real(n, v); }
    void PR(const char* n, double& v) { Real(n, v); }
    void TE(const char* n, double& v) { Real(n, v); }
    void DT(const char* n, double& v) { Real(n, v); }
    void TM(const char* n, double& v) { Real(n, v); }
    void Refraction(const char* n, double& v) { Real(n, v); }
    // One call yields three separate entries, in the order of the arguments.
    void NEZ(const char* n1, double& v1, const char* n2, double& v2, const char* n3, double& v3)
    {
        Real(n1, v1);
        Real(n2, v2);
        Real(n3, v3);
    }
    // Number and name are joined in one value, so number -1 with name P1 reads -1/"P1".
    void PI(const char* n, tSDRPointId& v) { Put(n, std::to_string(v.number) + "/\"" + v.name.str() + "\""); }
    // The trailing int is left unnamed because it has no effect on the text; the string is written
    // whole whatever it says.
    void T(const char* n, tString& v, int) { Text(n, v); }
    void TQ(const char* n, tString& v, int) { Text(n, v); }
    void TL(const char* n, tString& v) { Text(n, v); }
    void N(const char* n, tString& v) { Text(n, v); }
    void N0(const char* n, tString& v) { Text(n, v); }
    void I(const char* n, std::int32_t& v, int) { Put(n, std::to_string(v)); }
    // std::to_string promotes the 8-bit value to int, so 5 is written as the digit 5. Streaming it
    // would treat it as a character.
    void DG(const char* n, std::int8_t& v) { Put(n, std::to_string(v)); }
    void CH(const char* n, std::int32_t& v) { Put(n, std::to_string(v)); }
    void DB(const char* n, std::int32_t& v) { Put(n, std::to_string(v)); }
    // Null is tested first, so week and seconds are only asked of a time that is set. Week 2000
    // with 345600.5 seconds reads 2000:345600.5.
    void GT(const char* n, tGPSTime& v)
    {
        Put(n, v.IsNull() ? std::string("null") : std::to_string(v.Week()) + ":" + Real(v.SecondsOfWeek()));
    }
    // Here the member's type picks the overload. A non-const reference allows no numeric
    // conversion, so an integer of another width doesn't compile until it gets an overload of its
    // own.
    void Set(const char* n, std::int8_t& v) { Put(n, std::to_string(v)); }
    void Set(const char* n, std::int32_t& v) { Put(n, std::to_string(v)); }
    void Set(const char* n, double& v) { Real(n, v); }
    void Set(const char* n, tSDRPointId& v) { PI(n, v); }
};

// Works for any record type that has kind, subCode and a Visit accepting the printer. R has to be
// the record's real type, since its Visit is the one that lists the members. A label of A0 with
// kind 100 and an empty sub-code starts the line as A0 kind=100 sub="".
template <class R>
std::string Describe(const char* label, R& record)
{
    tMemberPrinter p;
    p.text = std::string(label) + " kind=" + std::to_string(record.kind) + " sub=\"" + record.subCode.str() + "\"";
    record.Visit(p);
    return p.text;
}

// The members of a stake-out record, by its kind.
inline std::string DescribeStakeOut(tSDR_BaseRecord* r)
{
    // The list holds base pointers, so kind is the only guide to the real type. The casts are
    // unchecked: a case must name exactly the structure that carries its kind. The numbers follow
    // from the labels, with the letter counted from A as 10 and followed by the digit: A3 is 103,
    // B0 is 110 and D1 is 131.
    switch (r->kind) {
    case 100: return Describe("A0", *static_cast<tSDRRecordCodeA0*>(r));
    case 101: return Describe("A1", *static_cast<tSDRRecordCodeA1*>(r));
    case 102: return Describe("A2", *static_cast<tSDRRecordCodeA2*>(r));
    case 103: return Describe("A3", *static_cast<tSDRRecordCodeA3*>(r));
    case 104: return Describe("A4", *static_cast<tSDRRecordCodeA4*>(r));
    case 105: return Describe("A5", *static_cast<tSDRRecordCodeA5*>(r));
    case 106: return Describe("A6", *static_cast<tSDRRecordCodeA6*>(r));
    case 107: return Describe("A7", *static_cast<tSDRRecordCodeA7*>(r));
    case 108: return Describe("A8", *static_cast<tSDRRecordCodeA8*>(r));
    case 109: return Describe("A9", *static_cast<tSDRRecordCodeA9*>(r));
    case 110: return Describe("B0", *static_cast<tSDRRecordCodeB0*>(r));
    case 129: return Describe("C9", *static_cast<tSDRRecordCodeC9*>(r));
    case 131: return Describe("D1", *static_cast<tSDRRecordCodeD1*>(r));
    case 133: return Describe("D3", *static_cast<tSDRRecordCodeD3*>(r));
    // A kind without a case is not cast. Its number alone is written, so the record still shows up
    // in the transcript.
    default: return "stake-out kind " + std::to_string(r->kind);
    }
}

class tRecordingReader : public tSDRFileReaderBase {
public:
    // Grows over the life of the reader. Nothing here clears it, so a second run on the same
    // object adds to the first.
    std::string transcript;
    // The line number at each handler call, after the handler's name.
    bool withLineNumbers = false;

    // R is deduced from the handler's parameter, which gives Describe the concrete record type
    // without a switch on kind.
    template <class R>
    void Record(const char* handler, R& record)
    {
        std::string line = Describe(handler, record);
        // The number is read during the handler call and therefore tells how far the reader had
        // got by then. Only the record's own line gets this suffix; group, stake-out,
        // unknown-record and end-of-file lines never do.
        if (withLineNumbers) line += " @" + std::to_string(CurrentLineNumber());
        transcript += line + "\n";
    }
    // Each pointer may be null, and a null one leaves no line. Those present are written in the
    // fixed order 62, 59, 60.
    void Group(tSDRRecordCode62* g62, tSDRRecordCode59* g59, tSDRRecordCode60* g60)
    {
        if (g62) transcript += "  " + Describe("group62", *g62) + "\n";
        if (g59) transcript += "  " + Describe("group59", *g59) + "\n";
        if (g60) transcript += "  " + Describe("group60", *g60) + "\n";
    }
    void List(tStakeOutList& list)
    {
        // Entries keep their list order. An empty list adds nothing, so the record's line then
        // stands alone.
        for (int i = 0; i < list.GetSize(); ++i) transcript += "  stake-out " + DescribeStakeOut(list[i]) + "\n";
    }

    // The handler name is a literal that must be kept equal to the method's name by hand, because
    // the compiler can't check it. The signature is checked, through override.
    void OnRecordD8(tSDRRecordCodeD8& r) override { Record("OnRecordD8", r); }
    void OnRecordD5(tSDRRecordCodeD5& r) override { Record("OnRecordD5", r); }
    void OnRecordC7(tSDRRecordCodeC7& r) override { Record("OnRecordC7", r); }
    void OnRecordC3(tSDRRecordCodeC3& r) override { Record("OnRecordC3", r); }
    void OnRecordC2(tSDRRecordCodeC2& r) override { Record("OnRecordC2", r); }
    void OnRecordC1(tSDRRecordCodeC1& r) override { Record("OnRecordC1", r); }
    void OnRecordC0(tSDRRecordCodeC0& r) override { Record("OnRecordC0", r); }
    void OnRecordD4(tSDRRecordCodeD4& r) override { Record("OnRecordD4", r); }
    void OnRecord78(tSDRRecordCode78& r) override { Record("OnRecord78", r); }
    void OnRecord91(tSDRRecordCode91& r) override { Record("OnRecord91", r); }
    void OnRecord90(tSDRRecordCode90& r) override { Record("OnRecord90", r); }
    void OnRecord92(tSDRRecordCode92& r) override { Record("OnRecord92", r); }
    void OnRecord96(tSDRRecordCode96& r) override { Record("OnRecord96", r); }
    void OnRecord89(tSDRRecordCode89& r) override { Record("OnRecord89", r); }
    void OnRecord88(tSDRRecordCode88& r) override { Record("OnRecord88", r); }
    void OnRecord95(tSDRRecordCode95& r) override { Record("OnRecord95", r); }
    void OnRecord87(tSDRRecordCode87& r) override { Record("OnRecord87", r); }
    void OnRecord94(tSDRRecordCode94& r) override { Record("OnRecord94", r); }
    void OnRecord93(tSDRRecordCode93& r) override { Record("OnRecord93", r); }
    void OnRecord86(tSDRRecordCode86& r) override { Record("OnRecord86", r); }
    void OnRecordB1(tSDRRecordCodeB1& r) override { Record("OnRecordB1", r); }
    void OnRecord73(tSDRRecordCode73& r) override { Record("OnRecord73", r); }
    void OnRecord72(tSDRRecordCode72& r) override { Record("OnRecord72", r); }
    void OnRecord71(tSDRRecordCode71& r) override { Record("OnRecord71", r); }
    // The record is written before its list, so that the indented lines stand below the record
    // they came with. The other handlers that take a list keep the same order.
    void OnRecordC4(tSDRRecordCodeC4& r, tStakeOutList& list) override
    {
        Record("OnRecordC4", r);
        List(list);
    }
    void OnRecordB7(tSDRRecordCodeB7& r, tStakeOutList& list) override
    {
        Record("OnRecordB7", r);
        List(list);
    }
    void OnRecord85(tSDRRecordCode85& r, tStakeOutList& list) override
    {
        Record("OnRecord85", r);
        List(list);
    }
    void OnRecord80(tSDRRecordCode80& r, tStakeOutList& list) override
    {
        Record("OnRecord80", r);
        List(list);
    }
    void OnRecord70(tSDRRecordCode70& r, tStakeOutList& list) override
    {
        Record("OnRecord70", r);
        List(list);
    }
    void OnRecord69(tSDRRecordCode69& r, tStakeOutList& list) override
    {
        Record("OnRecord69", r);
        List(list);
    }
    void OnRecord68(tSDRRecordCode68& r, tStakeOutList& list) override
    {
        Record("OnRecord68", r);
        List(list);
    }
    void OnRecord11(tSDRRecordCode11& r, tStakeOutList& list) override
    {
        Record("OnRecord11", r);
        List(list);
    }
    void OnRecordD9(tSDRRecordCodeD9& r, tStakeOutList& list) override
    {
        Record("OnRecordD9", r);
        List(list);
    }
    void OnRecord79(tSDRRecordCode79& r, tStakeOutList& list) override
    {
        Record("OnRecord79", r);
        List(list);
    }
    void OnRecord09(tSDRRecordCode09& r, tStakeOutList& list) override
    {
        Record("OnRecord09", r);
        List(list);
    }
    // Takes the same structure as OnRecord09, so the label is what tells the two calls apart in
    // the transcript.
    void OnRecord09MC(tSDRRecordCode09& r, tStakeOutList& list) override
    {
        Record("OnRecord09MC", r);
        List(list);
    }
    // Group lines come between the record and its stake-out lines.
    void OnRecord67(tSDRRecordCode67& r, tSDRRecordCode62* g62, tSDRRecordCode59* g59, tSDRRecordCode60* g60, tStakeOutList& list) override
    {
        Record("OnRecord67", r);
        Group(g62, g59, g60);
        List(list);
    }
    void OnRecord66(tSDRRecordCode66& r, tSDRRecordCode62* g62, tSDRRecordCode59* g59, tSDRRecordCode60* g60, tStakeOutList& list) override
    {
        Record("OnRecord66", r);
        Group(g62, g59, g60);
        List(list);
    }
    void OnRecord54(tSDRRecordCode54& r, tSDRRecordCode62* g62, tSDRRecordCode59* g59, tSDRRecordCode60* g60, tStakeOutList& list) override
    {
        Record("OnRecord54", r);
        Group(g62, g59, g60);
        List(list);
    }
    void OnRecord65(tSDRRecordCode65& r) override { Record("OnRecord65", r); }
    void OnRecordD0(tSDRRecordCodeD0& r) override { Record("OnRecordD0", r); }
    void OnRecordC8(tSDRRecordCodeC8& r) override { Record("OnRecordC8", r); }
    void OnRecord64(tSDRRecordCode64& r) override { Record("OnRecord64", r); }
    void OnRecord82(tSDRRecordCode82& r) override { Record("OnRecord82", r); }
    void OnRecord81(tSDRRecordCode81& r) override { Record("OnRecord81", r); }
    void OnRecord63(tSDRRecordCode63& r) override { Record("OnRecord63", r); }
    void OnRecordE2(tSDRRecordCodeE2& r) override { Record("OnRecordE2", r); }
    void OnRecord61(tSDRRecordCode61& r) override { Record("OnRecord61", r); }
    void OnRecord57(tSDRRecordCode57& r) override { Record("OnRecord57", r); }
    void OnRecord56(tSDRRecordCode56& r) override { Record("OnRecord56", r); }
    void OnRecord53(tSDRRecordCode53& r) override { Record("OnRecord53", r); }
    void OnRecord50(tSDRRecordCode50& r) override { Record("OnRecord50", r); }
    void OnRecord74(tSDRRecordCode74& r) override { Record("OnRecord74", r); }
    void OnRecord49(tSDRRecordCode49& r) override { Record("OnRecord49", r); }
    void OnRecordB6(tSDRRecordCodeB6& r) override { Record("OnRecordB6", r); }
    void OnRecord13(tSDRRecordCode13& r) override { Record("OnRecord13", r); }
    void OnRecord12(tSDRRecordCode12& r) override { Record("OnRecord12", r); }
    void OnRecord10(tSDRRecordCode10& r) override { Record("OnRecord10", r); }
    void OnRecordE1(tSDRRecordCodeE1& r) override { Record("OnRecordE1", r); }
    void OnRecord07(tSDRRecordCode07& r) override { Record("OnRecord07", r); }
    void OnRecord06(tSDRRecordCode06& r) override { Record("OnRecord06", r); }
    void OnRecord05(tSDRRecordCode05& r) override { Record("OnRecord05", r); }
    void OnRecord04(tSDRRecordCode04& r) override { Record("OnRecord04", r); }
    void OnRecord77(tSDRRecordCode77& r) override { Record("OnRecord77", r); }
    void OnRecord03(tSDRRecordCode03& r) override { Record("OnRecord03", r); }
    void OnRecordE0(tSDRRecordCodeE0& r) override { Record("OnRecordE0", r); }
    void OnRecord02(tSDRRecordCode02& r) override { Record("OnRecord02", r); }
    void OnRecordE4(tSDRRecordCodeE4& r) override { Record("OnRecordE4", r); }
    void OnRecord75(tSDRRecordCode75& r) override { Record("OnRecord75", r); }
    void OnRecord01(tSDRRecordCode01& r) override { Record("OnRecord01", r); }
    void OnRecord00(tSDRRecordCode00& r) override { Record("OnRecord00", r); }
    // No structure arrives with this call, so the kind is all there is to write.
    void OnUnknownRecord(std::int32_t kind) override { transcript += "OnUnknownRecord kind=" + std::to_string(kind) + "\n"; }
    // Leaves a line of its own, so a transcript also shows whether, and after which record, the
    // end was reported.
    void OnEndOfFile() override { transcript += "OnEndOfFile\n"; }
};

}  // namespace dcimport_testing
