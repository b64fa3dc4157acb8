/*
 * Gives each parsed line a typed form: a constructor stamps the record's kind on the common base,
 * and a Visit template hands the fields by reference to whatever visitor the caller passes.
 * Reading and printing thus share one field list per record, in which the order of calls is the
 * layout of the line. Visit is not virtual, so code holding a base pointer checks the kind, casts
 * to the matching structure and then visits. Stake-out records are gathered through their base in
 * an owning list, which can be emptied into another list or passed to a writer.
 */
#pragma once
// One line of a data collector file in memory: the base record and one plain structure per record
// kind, named after the kind's two-character code. The reader builds them, and so do the writer of
// data collector files and the readers of other job formats.
//
// Members a line does not fill hold the null real (1e308), an empty text, 0, or for point ids
// number -1 and an empty name. Each structure lists its fields in line order through Visit, which
// the reader uses to read them and which can print them; a field the reader sets itself (not read
// from the line) is visited with Set. The marks name the field readers of tSDRFileReaderBase:
//   D distance, A converted angle, A2 two-character angle, AC complement angle, AD angle in
//   degrees, AZ azimuth, V real, V9 real or nines, VK thousandths, G grade, PR pressure,
//   TE temperature, NEZ coordinates, PI point id, T text, TQ quoted text, TL long text, N name,
//   N0 name kept as it is, I integer, DG digit, CH choice, DB digit or blank, DT date, TM time,
//   GT GPS time.
#include "engine/base/tString.h"
#include "engine/base/tTime.h"
#include "engine/base/tValueTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// Forward declarations are enough here, since the three types appear just as pointers in
// tStakeOutList::Write; a source file that uses their members needs their full definitions.
class tPointConverter;
class tSelectionSet;
class tStakeOutWriter;

// Common part of the records, and the type through which a mixed list holds them. There is no
// Visit at this level, because a member template cannot be virtual. Copying through a base
// reference slices: it carries over the kind and sub-code and drops the fields of the derived
// structure.
struct tSDR_BaseRecord {
    // 145 lies one above the largest kind among the derived structures, 144 of E4, so a plain base
    // record cannot be mistaken for one of them. In the code scheme it would be written "E5", as
    // 145 / 10 is 14 and 145 % 10 is 5.
    static constexpr std::int32_t kBaseKind = 145;
    // Spelled out because declaring the copy constructor suppresses the implicit default
    // constructor, which the derived constructors call.
    tSDR_BaseRecord() = default;
    tSDR_BaseRecord(const tSDR_BaseRecord&) = default;
    // Assignment copies the kind too. Assigning through the base from a record of another type
    // would leave a kind that no longer matches the object.
    tSDR_BaseRecord& operator=(const tSDR_BaseRecord&) = default;
    // Virtual so that an owning list of stake-out records can delete them through the base.
    virtual ~tSDR_BaseRecord() = default;

    // Has to keep naming the object's real type: it is what code with a base pointer goes by when
    // it chooses the structure to cast to.
    std::int32_t kind = kBaseKind;
    // Text that refines the kind, as "MC" does for record 09. No Visit below passes it on, so a
    // visitor that prints the fields does not see it.
    tString subCode;
};

// Names a point by a number and a text together. Neither member is checked against the other here,
// so whoever fills the structure decides which of them counts.
struct tSDRPointId {
    std::int32_t number = -1;
    tString name;

    // Both members must match: number 5 with an empty name differs from number -1 with the name
    // "5". Two ids left at their defaults compare equal, so test for an unset id first when
    // equality is meant to show that two records share a point.
    friend bool operator==(const tSDRPointId& a, const tSDRPointId& b)
    {
        return a.number == b.number && a.name == b.name;
    }
};

// The unit members are small numeric selectors; the structure itself converts nothing with them.
// C++ streams treat std::int8_t as a character, so a printing visitor has to widen these values
// first, or a 1 comes out as the control character of that code.
struct tSDRRecordCode00 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 0;
    // The kind is assigned in the body because it belongs to the base, and a derived initialiser
    // list cannot name a base member. The structures below do the same, so an object has its kind
    // as soon as it is built.
    tSDRRecordCode00() { kind = kKind; }
    tString formatTag;
    std::int32_t headerNumber = 0;
    tString headerText;
    std::int8_t angleUnit = 0;
    std::int8_t distanceUnit = 0;
    std::int8_t pressureUnit = 0;
    std::int8_t temperatureUnit = 0;
    std::int8_t coordinateOrder = 0;
    std::int8_t unit6 = 0;

    // The visitor type is a template parameter, so any class with member functions of the names
    // used fits, without a common base class. Visit is not const and passes the members by
    // reference because a reader writes into them; a printing visitor therefore needs a non-const
    // record as well.
    template <class V>
    void Visit(V& v)
    {
        // The string is a label equal to the member's name, and the last argument gives the size
        // of the field. The calls must stay in line order: moving one makes a reader that works
        // through the line step by step fill the wrong members, while the order of the member
        // declarations does not matter to it.
        v.T("formatTag", formatTag, 16);
        v.I("headerNumber", headerNumber, 4);
        v.T("headerText", headerText, 16);
        v.DG("angleUnit", angleUnit);
        v.DG("distanceUnit", distanceUnit);
        v.DG("pressureUnit", pressureUnit);
        v.DG("temperatureUnit", temperatureUnit);
        v.DG("coordinateOrder", coordinateOrder);
        v.DG("unit6", unit6);
    }
};

// Holds two pairs of text and number with the same sizes, 16 and 6, so a mix-up of the pairs would
// not show as a shifted line, just as exchanged values.
struct tSDRRecordCode01 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 1;
    tSDRRecordCode01() { kind = kKind; }
    std::int8_t digit1 = 0;
    tString text1;
    std::int32_t number1 = 0;
    tString text2;
    std::int32_t number2 = 0;
    std::int8_t digit2 = 0;
    std::int8_t digit3 = 0;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double value1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        v.T("text1", text1, 16);
        v.I("number1", number1, 6);
        v.T("text2", text2, 16);
        v.I("number2", number2, 6);
        v.DG("digit2", digit2);
        v.DG("digit3", digit3);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        // VK reads thousandths, while the two members before it are distances. All three are
        // doubles, so the compiler does not notice when the wrong reader is used.
        v.VK("value1", value1);
    }
};

// A point with coordinates, like 08 and 69, but with a distance between the coordinates and the
// code.
struct tSDRRecordCode02 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 2;
    tSDRRecordCode02() { kind = kKind; }
    tSDRPointId pointId;
    // The null real 1e308 is an ordinary finite number, so isnan and isinf do not find it. Compare
    // with kNullDouble before calculating: adding a small offset leaves it at 1e308, and doubling
    // it overflows to infinity.
    double north = kNullDouble;
    double east = kNullDouble;
    double elevation = kNullDouble;
    double distance1 = kNullDouble;
    tString code;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        // One call covers three values, with a label for each, so the visitor gets the coordinates
        // as a group and can settle their order itself. Three separate D calls would fix north,
        // east, elevation as the order in the line.
        v.NEZ("north", north, "east", east, "elevation", elevation);
        v.D("distance1", distance1);
        v.TQ("code", code, 16);
    }
};

// Holds a single distance, as 86, 94 and A8 do. The four remain separate types, so that the type
// and the kind always tell the same story even where the layout is equal.
struct tSDRRecordCode03 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 3;
    tSDRRecordCode03() { kind = kKind; }
    double distance1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
    }
};

// Both angles go through A, the converting reader, so they end up in the same measure. Records
// that use AD or AC for members of the same names cannot be assumed to share it.
struct tSDRRecordCode04 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 4;
    tSDRRecordCode04() { kind = kKind; }
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.A("angle1", angle1);
        v.A("angle2", angle2);
    }
};

// Pressure and temperature have readers of their own, PR and TE, whereas value1 and refraction
// pass through V as plain reals. Record 10 visits its refraction through a different function, so
// the two members of that name need not be read alike.
struct tSDRRecordCode05 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 5;
    tSDRRecordCode05() { kind = kKind; }
    double pressure = kNullDouble;
    double temperature = kNullDouble;
    double value1 = kNullDouble;
    double refraction = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.PR("pressure", pressure);
        v.TE("temperature", temperature);
        v.V("value1", value1);
        v.V("refraction", refraction);
    }
};

// Holds one plain real. Its unset state is the null real, which leaves 0 free as a genuine value.
struct tSDRRecordCode06 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 6;
    tSDRRecordCode06() { kind = kKind; }
    double value1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.V("value1", value1);
    }
};

// A direction between two points. The azimuth uses AZ and angle1 uses A, which lets a reader treat
// the two differently. E1 has the same four fields and one more angle.
struct tSDRRecordCode07 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 7;
    tSDRRecordCode07() { kind = kKind; }
    tSDRPointId fromId;
    tSDRPointId toId;
    double azimuth = kNullDouble;
    double angle1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.PI("fromId", fromId);
        v.PI("toId", toId);
        v.AZ("azimuth", azimuth);
        v.A("angle1", angle1);
    }
};

// Has the fields of 02 without the distance.
struct tSDRRecordCode08 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 8;
    tSDRRecordCode08() { kind = kKind; }
    tSDRPointId pointId;
    double north = kNullDouble;
    double east = kNullDouble;
    double elevation = kNullDouble;
    tString code;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        v.NEZ("north", north, "east", east, "elevation", elevation);
        // The code is read with T as plain text here, whereas 02 and 69 use TQ, the reader for
        // quoted text. A change to the way one of them is read does not carry over to the other.
        v.T("code", code, 16);
    }
};

// Two points with one distance and two angles. Both angles go through A whatever the sub-code
// says, so code that uses the horizontal angle has to look at subCode first. 79 and D9 begin with
// these same fields, yet they are not derived from this type and cannot be cast to it.
struct tSDRRecordCode09 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 9;
    tSDRRecordCode09() { kind = kKind; }
    // A record whose sub-code is "MC": its horizontal angle is an azimuth.
    struct tMC {};
    // The empty tMC type selects this constructor at compile time, as in
    // tSDRRecordCode09(tSDRRecordCode09::tMC{}). It delegates to the default constructor, so the
    // kind is already 9 when the sub-code is set; the fields of the line keep their unset values.
    explicit tSDRRecordCode09(tMC) : tSDRRecordCode09() { subCode = "MC"; }
    tSDRPointId fromId;
    tSDRPointId toId;
    double distance1 = kNullDouble;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    tString code;

    template <class V>
    void Visit(V& v)
    {
        v.PI("fromId", fromId);
        v.PI("toId", toId);
        v.D("distance1", distance1);
        v.A("angle1", angle1);
        v.A("angle2", angle2);
        v.TQ("code", code, 16);
    }
};

// The settings are choices read with CH and start at 0. Nothing here marks a setting as unfilled,
// so 0 covers both that case and a 0 from the line.
struct tSDRRecordCode10 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 10;
    tSDRRecordCode10() { kind = kKind; }
    tString jobName;
    std::int32_t setting1 = 0;
    std::int32_t setting2 = 0;
    std::int32_t setting3 = 0;
    std::int32_t setting4 = 0;
    double refraction = kNullDouble;
    std::int32_t setting5 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.T("jobName", jobName, 16);
        v.CH("setting1", setting1);
        v.CH("setting2", setting2);
        v.CH("setting3", setting3);
        v.CH("setting4", setting4);
        // Refraction is a visitor function of its own, besides the marks listed at the top, and a
        // visitor without it does not compile once it is passed to this Visit. The call stands
        // between setting4 and setting5, so the settings are not one unbroken run in the line.
        v.Refraction("refraction", refraction);
        v.CH("setting5", setting5);
    }
};

// The last three members come from the reader; the line itself ends with the code. Record 70 has
// the same line fields up to there and then two digits of its own.
struct tSDRRecordCode11 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 11;
    tSDRRecordCode11() { kind = kKind; }
    tSDRPointId fromId;
    tSDRPointId toId;
    double azimuth = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    tString code;
    std::int8_t flag1 = 0;
    std::int8_t flag2 = 0;
    // Has the type of setting5 in record 10, but nothing in this structure ties the two together.
    // It stays 0 until the reader sets it.
    std::int32_t jobSetting5 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("fromId", fromId);
        v.PI("toId", toId);
        v.AZ("azimuth", azimuth);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.TQ("code", code, 16);
        // Set takes nothing from the line, so these three calls show the members to a visitor
        // without moving the read position. With DG instead, a reader would look for characters
        // that the layout does not provide for.
        v.Set("flag1", flag1);
        v.Set("flag2", flag2);
        v.Set("jobSetting5", jobSetting5);
    }
};

// An unfilled number is 0 and cannot be told from a 0 in the line, unlike the reals with their
// null value and the point id with its -1.
struct tSDRRecordCode12 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 12;
    tSDRRecordCode12() { kind = kKind; }
    tSDRPointId pointId;
    std::int32_t number1 = 0;
    std::int32_t number2 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        v.I("number1", number1, 3);
        v.I("number2", number2, 3);
    }
};

// One text of size 60. B6 has a member of the same name, but reads it as quoted text and with size
// 100.
struct tSDRRecordCode13 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 13;
    tSDRRecordCode13() { kind = kKind; }
    tString text;

    template <class V>
    void Visit(V& v)
    {
        v.T("text", text, 60);
    }
};

// Both pairs of angles are read with AD, in degrees. In 64 and D0, angle3 and angle4 go through A
// instead, so code that serves these records together has to go by the record and not by the
// member's name.
struct tSDRRecordCode48 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 48;
    tSDRRecordCode48() { kind = kKind; }
    std::int8_t digit1 = 0;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double distance4 = kNullDouble;
    double value1 = kNullDouble;
    double angle3 = kNullDouble;
    double angle4 = kNullDouble;
    double distance5 = kNullDouble;
    double value2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        v.AD("angle1", angle1);
        v.AD("angle2", angle2);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.D("distance4", distance4);
        v.V("value1", value1);
        v.AD("angle3", angle3);
        v.AD("angle4", angle4);
        v.D("distance5", distance5);
        v.V("value2", value2);
    }
};

// Each of the three angles uses AC, the reader for complement angles. A writer must not put such a
// member out as if it had been read with A, since the value in memory need not be the one in the
// line.
struct tSDRRecordCode49 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 49;
    tSDRRecordCode49() { kind = kKind; }
    std::int8_t digit1 = 0;
    double distance1 = kNullDouble;
    double value1 = kNullDouble;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double angle3 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double distance4 = kNullDouble;
    double value2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        v.D("distance1", distance1);
        v.V("value1", value1);
        v.AC("angle1", angle1);
        v.AC("angle2", angle2);
        v.AC("angle3", angle3);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.D("distance4", distance4);
        v.V("value2", value2);
    }
};

// The four distances share a type and a reader, so their place in the line is what tells them
// apart. The angle is a complement angle, as in 49 and 60.
struct tSDRRecordCode50 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 50;
    tSDRRecordCode50() { kind = kKind; }
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double distance4 = kNullDouble;
    double angle1 = kNullDouble;
    double value1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.D("distance4", distance4);
        v.AC("angle1", angle1);
        v.V("value1", value1);
    }
};

// Holds three distances and two reals. 63 puts a digit in front of the same five fields, and 81
// adds a text after them as well.
struct tSDRRecordCode51 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 51;
    tSDRRecordCode51() { kind = kKind; }
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double value1 = kNullDouble;
    double value2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        // V9 takes either a real or a run of nines, where V expects a plain real. Changing the
        // mark to V would drop the special handling of the nines.
        v.V9("value1", value1);
        v.V9("value2", value2);
    }
};

// The line supplies digit1 and the reader sets digit2. Record 68 has the same members, but there
// both digits are read from the line.
struct tSDRRecordCode53 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 53;
    tSDRRecordCode53() { kind = kKind; }
    tSDRPointId pointId;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        v.AD("angle1", angle1);
        v.AD("angle2", angle2);
        v.D("distance1", distance1);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
        v.Set("digit2", digit2);
    }
};

// Has the members of 53 and two more distances. Since the types are unrelated, a function meant
// for both has to be a template or be written twice.
struct tSDRRecordCode54 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 54;
    tSDRRecordCode54() { kind = kKind; }
    tSDRPointId pointId;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        v.AD("angle1", angle1);
        v.AD("angle2", angle2);
        v.D("distance1", distance1);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
        // The member is set between two fields of the line: distance2 follows digit1 directly in
        // the text. With DG here, as in 66, the reader would take a digit too many and both
        // distances would start too late.
        v.Set("digit2", digit2);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
    }
};

// The angle uses A2, the reader for a two-character angle, and no other structure here does.
// Reading it with A would take the field in the wrong form and upset value1 after it.
struct tSDRRecordCode56 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 56;
    tSDRRecordCode56() { kind = kKind; }
    double angle1 = kNullDouble;
    double value1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.A2("angle1", angle1);
        v.V("value1", value1);
    }
};

// The choice is a 32-bit member, as are the others read with CH, while the digits read with DG
// have 8 bits. A visitor that takes its argument by non-const reference has to match these types
// exactly, so a member cannot change its type alone.
struct tSDRRecordCode57 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 57;
    tSDRRecordCode57() { kind = kKind; }
    double distance1 = kNullDouble;
    std::int32_t choice1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.CH("choice1", choice1);
    }
};

// The seven reals share one type and one reader, so an exchange of two calls would compile and
// silently swap two values. The number before them has size 2.
struct tSDRRecordCode59 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 59;
    tSDRRecordCode59() { kind = kKind; }
    std::int32_t number1 = 0;
    double value1 = kNullDouble;
    double value2 = kNullDouble;
    double value3 = kNullDouble;
    double value4 = kNullDouble;
    double value5 = kNullDouble;
    double value6 = kNullDouble;
    double value7 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.I("number1", number1, 2);
        v.V("value1", value1);
        v.V("value2", value2);
        v.V("value3", value3);
        v.V("value4", value4);
        v.V("value5", value5);
        v.V("value6", value6);
        v.V("value7", value7);
    }
};

// The plain real value1 stands between the third and the fourth distance. It needs its V, because
// D would handle it as a distance; the closing value2 is a plain real for the same reason.
struct tSDRRecordCode60 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 60;
    tSDRRecordCode60() { kind = kKind; }
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double value1 = kNullDouble;
    double distance4 = kNullDouble;
    double distance5 = kNullDouble;
    double angle1 = kNullDouble;
    double value2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.V("value1", value1);
        v.D("distance4", distance4);
        v.D("distance5", distance5);
        v.AC("angle1", angle1);
        v.V("value2", value2);
    }
};

// Has the sequence of fields of E2 with smaller sizes for text2, number1 and text4. The two must
// be kept apart, since a line of one kind does not line up with the layout of the other.
struct tSDRRecordCode61 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 61;
    tSDRRecordCode61() { kind = kKind; }
    tString text1;
    tString text2;
    std::int32_t number1 = 0;
    // DB, which also admits a blank, goes with a 32-bit member here and in E2, although the name
    // resembles the 8-bit digits. A blank has no separate default in this structure: the member
    // starts at 0.
    std::int32_t digit1 = 0;
    tString text3;
    tString text4;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 8);
        v.T("text2", text2, 8);
        v.I("number1", number1, 2);
        v.DB("digit1", digit1);
        v.T("text3", text3, 30);
        v.T("text4", text4, 8);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
    }
};

// A line of eleven fields and five different readers. The two numbers differ in size, 2 at the
// start and 4 in the middle, and the reals between them are told apart just by their order.
struct tSDRRecordCode62 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 62;
    tSDRRecordCode62() { kind = kKind; }
    std::int32_t number1 = 0;
    double value1 = kNullDouble;
    double value2 = kNullDouble;
    double value3 = kNullDouble;
    double value4 = kNullDouble;
    double value5 = kNullDouble;
    std::int32_t number2 = 0;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    // The GPS times are tGPSTime objects and not reals, so a comparison with kNullDouble does not
    // apply to them. Before they are filled they hold whatever the default constructor of that
    // type gives.
    tGPSTime gpsTime1;
    tGPSTime gpsTime2;
    std::int8_t digit1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.I("number1", number1, 2);
        v.V("value1", value1);
        v.V("value2", value2);
        v.V("value3", value3);
        v.V("value4", value4);
        v.V("value5", value5);
        v.I("number2", number2, 4);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.GT("gpsTime1", gpsTime1);
        v.GT("gpsTime2", gpsTime2);
        v.DG("digit1", digit1);
    }
};

// Puts a digit in front of the layout of 51. Its last two values can likewise stand for nines in
// the line, so they should not go straight into a calculation.
struct tSDRRecordCode63 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 63;
    tSDRRecordCode63() { kind = kKind; }
    std::int8_t digit1 = 0;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double value1 = kNullDouble;
    double value2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.V9("value1", value1);
        v.V9("value2", value2);
    }
};

// D0 begins with these ten fields in the same order and with the same readers, so a change to the
// layout here raises the question whether D0 changes too.
struct tSDRRecordCode64 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 64;
    tSDRRecordCode64() { kind = kKind; }
    std::int8_t digit1 = 0;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double distance4 = kNullDouble;
    double value1 = kNullDouble;
    double angle3 = kNullDouble;
    double angle4 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        v.AD("angle1", angle1);
        v.AD("angle2", angle2);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.D("distance4", distance4);
        v.V("value1", value1);
        // From here on the angles use A and no longer AD. The change of reader inside one record
        // is part of the layout, and angle1 and angle3 are not to be compared without regard to
        // it.
        v.A("angle3", angle3);
        v.A("angle4", angle4);
    }
};

// A distance and a plain real, both doubles, so nothing but the marks D and V keeps them apart.
// Exchanging the two calls would compile and read each value with the other's rule.
struct tSDRRecordCode65 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 65;
    tSDRRecordCode65() { kind = kKind; }
    double distance1 = kNullDouble;
    double value1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.V("value1", value1);
    }
};

// Has the members of 54. The difference lies in Visit, where digit2 is a field of the line and is
// not set by the reader.
struct tSDRRecordCode66 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 66;
    tSDRRecordCode66() { kind = kKind; }
    tSDRPointId pointId;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        v.AD("angle1", angle1);
        v.AD("angle2", angle2);
        v.D("distance1", distance1);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
        v.DG("digit2", digit2);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
    }
};

// Takes the layout of 66 with three distances in place of its two angles and one distance. The
// closing pair is therefore called distance4 and distance5 here, but distance2 and distance3 in
// 66.
struct tSDRRecordCode67 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 67;
    tSDRRecordCode67() { kind = kKind; }
    tSDRPointId pointId;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;
    double distance4 = kNullDouble;
    double distance5 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
        v.DG("digit2", digit2);
        v.D("distance4", distance4);
        v.D("distance5", distance5);
    }
};

// Ends after the second digit, where 66 goes on with two distances. Otherwise the fields and their
// readers are the same.
struct tSDRRecordCode68 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 68;
    tSDRRecordCode68() { kind = kKind; }
    tSDRPointId pointId;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        v.AD("angle1", angle1);
        v.AD("angle2", angle2);
        v.D("distance1", distance1);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
        v.DG("digit2", digit2);
    }
};

// Ends in a code and two digits like 68, but carries coordinates instead of angles and a distance.
// Each coordinate has its own null value, so a known north and east do not prove that the
// elevation is filled.
struct tSDRRecordCode69 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 69;
    tSDRRecordCode69() { kind = kKind; }
    tSDRPointId pointId;
    double north = kNullDouble;
    double east = kNullDouble;
    double elevation = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        v.NEZ("north", north, "east", east, "elevation", elevation);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
        v.DG("digit2", digit2);
    }
};

// Has the same fields as 11 up to the code. The two digits after it are read from the line,
// whereas 11 follows the code with members that the reader sets.
struct tSDRRecordCode70 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 70;
    tSDRRecordCode70() { kind = kKind; }
    tSDRPointId fromId;
    tSDRPointId toId;
    double azimuth = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("fromId", fromId);
        v.PI("toId", toId);
        v.AZ("azimuth", azimuth);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
        v.DG("digit2", digit2);
    }
};

// The GPS time lies between two digits, so a reader has to take the whole time field, filled or
// not, to find digit2 and number1 at their places.
struct tSDRRecordCode71 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 71;
    tSDRRecordCode71() { kind = kKind; }
    std::int8_t digit1 = 0;
    tGPSTime gpsTime;
    std::int8_t digit2 = 0;
    std::int32_t number1 = 0;
    tSDRPointId pointId;
    double azimuth = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        v.GT("gpsTime", gpsTime);
        v.DG("digit2", digit2);
        v.I("number1", number1, 4);
        v.PI("pointId", pointId);
        v.AZ("azimuth", azimuth);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
    }
};

// Holds one text of size 16; 74 and D8 have the same member with size 32.
struct tSDRRecordCode72 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 72;
    tSDRRecordCode72() { kind = kKind; }
    tString text1;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
    }
};

// Consists of a point id alone, as do 93 and C1. An unset id is a valid state of the structure, so
// check for number -1 with an empty name before looking the point up.
struct tSDRRecordCode73 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 73;
    tSDRRecordCode73() { kind = kKind; }
    tSDRPointId pointId;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
    }
};

// Its text has twice the size of that in 72. The size is given in Visit and is not stored in the
// record, so the member can be assigned a longer text without any check here.
struct tSDRRecordCode74 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 74;
    tSDRRecordCode74() { kind = kKind; }
    tString text1;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 32);
    }
};

// Both closing reals go through V. They have no provision for nines, unlike the pair with the same
// names in 51, 63 and 81.
struct tSDRRecordCode75 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 75;
    tSDRRecordCode75() { kind = kKind; }
    tString text1;
    std::int32_t number1 = 0;
    std::int8_t digit1 = 0;
    double distance1 = kNullDouble;
    double value1 = kNullDouble;
    double value2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
        v.I("number1", number1, 6);
        v.DG("digit1", digit1);
        v.D("distance1", distance1);
        v.V("value1", value1);
        v.V("value2", value2);
    }
};

// Places a value in thousandths between two distances. Record 01 is the other user of VK, there
// with the value at the end of the line.
struct tSDRRecordCode77 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 77;
    tSDRRecordCode77() { kind = kKind; }
    double distance1 = kNullDouble;
    double value1 = kNullDouble;
    double distance2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.VK("value1", value1);
        v.D("distance2", distance2);
    }
};

// The choice and the digit come in this order in D4 as well, which then adds a distance.
struct tSDRRecordCode78 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 78;
    tSDRRecordCode78() { kind = kKind; }
    std::int32_t choice1 = 0;
    std::int8_t digit1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.CH("choice1", choice1);
        v.DG("digit1", digit1);
    }
};

// Adds one digit to the fields of 09. The structure has no counterpart to the "MC" constructor
// there, so a sub-code has to be assigned after construction.
struct tSDRRecordCode79 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 79;
    tSDRRecordCode79() { kind = kKind; }
    tSDRPointId fromId;
    tSDRPointId toId;
    double distance1 = kNullDouble;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("fromId", fromId);
        v.PI("toId", toId);
        v.D("distance1", distance1);
        v.A("angle1", angle1);
        v.A("angle2", angle2);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
    }
};

// Differs from 79 in its second direction value, which is read with AZ as an azimuth, and in a
// second digit at the end.
struct tSDRRecordCode80 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 80;
    tSDRRecordCode80() { kind = kKind; }
    tSDRPointId fromId;
    tSDRPointId toId;
    double distance1 = kNullDouble;
    double angle1 = kNullDouble;
    double azimuth = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("fromId", fromId);
        v.PI("toId", toId);
        v.D("distance1", distance1);
        v.A("angle1", angle1);
        // The azimuth stands where 79 has angle2. Using A here would treat a direction as an
        // ordinary angle, with no complaint from the compiler, since both readers take a double.
        v.AZ("azimuth", azimuth);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
        v.DG("digit2", digit2);
    }
};

// Has the fields of 63 and one more text. The text comes last, so it does not disturb the
// positions of the fields the two records share.
struct tSDRRecordCode81 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 81;
    tSDRRecordCode81() { kind = kKind; }
    std::int8_t digit1 = 0;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double value1 = kNullDouble;
    double value2 = kNullDouble;
    tString text1;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.V9("value1", value1);
        v.V9("value2", value2);
        v.T("text1", text1, 32);
    }
};

// A single digit. The value 0 does not show whether the line held a 0 or the member was never
// filled.
struct tSDRRecordCode82 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 82;
    tSDRRecordCode82() { kind = kKind; }
    std::int8_t digit1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
    }
};

// Its three angles have three different readers: AC for angle1, A for angle2 and AD for angle3.
// Two of the members, pointId2 and distance2, do not come from the line.
struct tSDRRecordCode85 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 85;
    tSDRRecordCode85() { kind = kKind; }
    tSDRPointId pointId;
    tSDRPointId pointId2;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double angle3 = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        // Set by the reader, so in the line angle1 follows directly after the first point id.
        // Until then the id is unset and equals any other unset id.
        v.Set("pointId2", pointId2);
        v.AC("angle1", angle1);
        v.A("angle2", angle2);
        v.D("distance1", distance1);
        // Also taken from outside the line: angle3 comes right after distance1 in the text. The
        // call keeps its place among the distances so that a printed record lists related members
        // together.
        v.Set("distance2", distance2);
        v.AD("angle3", angle3);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
        v.DG("digit2", digit2);
    }
};

// Holds a single distance like 03, but with kind 86; a reader that picks the structure by its
// layout could not tell the two apart.
struct tSDRRecordCode86 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 86;
    tSDRRecordCode86() { kind = kKind; }
    double distance1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
    }
};

// The name is read with N, which has no size argument, so the visitor itself determines how much
// of the line it covers.
struct tSDRRecordCode87 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 87;
    tSDRRecordCode87() { kind = kKind; }
    tString name;

    template <class V>
    void Visit(V& v)
    {
        v.N("name", name);
    }
};

// A name with one plain real. As the name comes first, the value can be found only once the extent
// of the name is settled.
struct tSDRRecordCode88 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 88;
    tSDRRecordCode88() { kind = kKind; }
    tString name;
    double value1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.N("name", name);
        v.V("value1", value1);
    }
};

// A name with a long text. Neither call gives a size, so the split between the two rests entirely
// on the rules of N and TL. Record 96 has the same layout under another kind.
struct tSDRRecordCode89 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 89;
    tSDRRecordCode89() { kind = kKind; }
    tString name;
    tString text1;

    template <class V>
    void Visit(V& v)
    {
        v.N("name", name);
        v.TL("text1", text1);
    }
};

// A name with a date. The date is kept as a double, so it can hold the null real; test for that
// before turning it into a calendar date.
struct tSDRRecordCode90 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 90;
    tSDRRecordCode90() { kind = kKind; }
    tString name;
    double date = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.N("name", name);
        v.DT("date", date);
    }
};

// The counterpart of 90 for a time, which also is a double with a null value. It is not a
// tGPSTime, so it cannot be passed on to code for the GT members of 62 and 71.
struct tSDRRecordCode91 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 91;
    tSDRRecordCode91() { kind = kKind; }
    tString name;
    double time = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.N("name", name);
        v.TM("time", time);
    }
};

// Two names that are read by different rules, followed by a number of size 3.
struct tSDRRecordCode92 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 92;
    tSDRRecordCode92() { kind = kKind; }
    tString name;
    tString name2;
    std::int32_t number1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.N("name", name);
        // N0 keeps the name as it is in the line, while N above may alter it. The two members can
        // therefore differ in memory even when the same text stands in both fields, so do not
        // compare them as equals without thought.
        v.N0("name2", name2);
        v.I("number1", number1, 3);
    }
};

// One point id, in the layout of 73 and C1. The difference between the three is carried by the
// type and the kind alone.
struct tSDRRecordCode93 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 93;
    tSDRRecordCode93() { kind = kKind; }
    tSDRPointId pointId;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
    }
};

// One distance, in the layout of 03, 86 and A8. A distance of 0 is a filled value; the unfilled
// one is the null real.
struct tSDRRecordCode94 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 94;
    tSDRRecordCode94() { kind = kKind; }
    double distance1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
    }
};

// Two texts of sizes 60 and 20 enclose the choice and the number. If the first text is taken too
// short or too long, the remaining three fields all start at the wrong place.
struct tSDRRecordCode95 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 95;
    tSDRRecordCode95() { kind = kKind; }
    tString text1;
    std::int32_t choice1 = 0;
    std::int32_t number1 = 0;
    tString text2;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 60);
        v.CH("choice1", choice1);
        v.I("number1", number1, 5);
        v.T("text2", text2, 20);
    }
};

// Equal in layout to 89. The two have no common type but the base, so a function for one does not
// accept the other.
struct tSDRRecordCode96 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 96;
    tSDRRecordCode96() { kind = kKind; }
    tString name;
    tString text1;

    template <class V>
    void Visit(V& v)
    {
        v.N("name", name);
        v.TL("text1", text1);
    }
};

// From here on the codes begin with a letter, which counts as a tens digit from 10 upwards. The
// name and kKind of each structure have to agree under that rule, as in B6, where B is 11 and 11 *
// 10 + 6 is 116.
struct tSDRRecordCodeA0 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 100;
    tSDRRecordCodeA0() { kind = kKind; }
    tString text1;
    std::int8_t digit1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
        v.DG("digit1", digit1);
    }
};

// Has the text and digit of A0, followed by three distances.
struct tSDRRecordCodeA1 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 101;
    tSDRRecordCodeA1() { kind = kKind; }
    tString text1;
    std::int8_t digit1 = 0;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
        v.DG("digit1", digit1);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
    }
};

// Goes straight from the text to the distance, with no digit between them as in A1. Treating the
// two alike would take the first character of the distance for a digit.
struct tSDRRecordCodeA2 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 102;
    tSDRRecordCodeA2() { kind = kKind; }
    tString text1;
    double distance1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
        v.D("distance1", distance1);
    }
};

// Two groups of the same shape: a digit, three distances and a grade. The numbering runs on
// through the line, so the second group has digit2, distance4 to distance6 and grade2.
struct tSDRRecordCodeA3 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 103;
    tSDRRecordCodeA3() { kind = kKind; }
    std::int8_t digit1 = 0;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double grade1 = kNullDouble;
    std::int8_t digit2 = 0;
    double distance4 = kNullDouble;
    double distance5 = kNullDouble;
    double distance6 = kNullDouble;
    double grade2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        // G reads a grade, which is neither a distance nor an angle to the visitor. The null real
        // marks a missing grade, so a level grade of 0 remains distinct from it.
        v.G("grade1", grade1);
        v.DG("digit2", digit2);
        v.D("distance4", distance4);
        v.D("distance5", distance5);
        v.D("distance6", distance6);
        v.G("grade2", grade2);
    }
};

// C9 repeats these nine fields in the same order and adds a choice at the end. A change to the
// fields here does not reach C9, as neither is derived from the other.
struct tSDRRecordCodeA4 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 104;
    tSDRRecordCodeA4() { kind = kKind; }
    tString text1;
    std::int32_t choice1 = 0;
    double grade1 = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;
    std::int8_t digit3 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
        v.CH("choice1", choice1);
        v.G("grade1", grade1);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.DG("digit1", digit1);
        v.DG("digit2", digit2);
        v.DG("digit3", digit3);
    }
};

// Three distances with nothing else in the line. A7 has the same three and a grade after them.
struct tSDRRecordCodeA5 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 105;
    tSDRRecordCodeA5() { kind = kKind; }
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
    }
};

// A direction and two distances without any point id, so the record by itself does not say which
// point they belong to.
struct tSDRRecordCodeA6 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 106;
    tSDRRecordCodeA6() { kind = kKind; }
    double azimuth = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.AZ("azimuth", azimuth);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
    }
};

// The fields of A5 and a grade. Distances and grade are all doubles, and only the mark G in Visit
// tells the last one from the others.
struct tSDRRecordCodeA7 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 107;
    tSDRRecordCodeA7() { kind = kKind; }
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double grade1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.G("grade1", grade1);
    }
};

// One distance, as in 03. The kind 108 comes from the code A8, with 10 * 10 + 8.
struct tSDRRecordCodeA8 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 108;
    tSDRRecordCodeA8() { kind = kKind; }
    double distance1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
    }
};

// Two distances that share type and reader; their order in Visit is what gives each its place.
struct tSDRRecordCodeA9 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 109;
    tSDRRecordCodeA9() { kind = kKind; }
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.D("distance2", distance2);
    }
};

// Six distances in a row. Each is null on its own until filled, so a short line can leave the
// later ones null while the earlier ones hold values.
struct tSDRRecordCodeB0 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 110;
    tSDRRecordCodeB0() { kind = kKind; }
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double distance4 = kNullDouble;
    double distance5 = kNullDouble;
    double distance6 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.D("distance4", distance4);
        v.D("distance5", distance5);
        v.D("distance6", distance6);
    }
};

// Links two points and adds a digit, with no measurement. Either id may be unset, and two unset
// ids would compare equal, so equality alone does not show a link from a point to itself.
struct tSDRRecordCodeB1 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 111;
    tSDRRecordCodeB1() { kind = kKind; }
    tSDRPointId fromId;
    tSDRPointId toId;
    std::int8_t digit1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("fromId", fromId);
        v.PI("toId", toId);
        v.DG("digit1", digit1);
    }
};

// One quoted text of size 100, against 60 for the plain text of 13. Using T in place of TQ would
// bypass the reader's handling of quotes.
struct tSDRRecordCodeB6 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 116;
    tSDRRecordCodeB6() { kind = kKind; }
    tString text;

    template <class V>
    void Visit(V& v)
    {
        v.TQ("text", text, 100);
    }
};

// Four angles and two distances between two points. The angles are all read with A and are
// numbered in line order; nothing in the structure pairs an angle with a distance.
struct tSDRRecordCodeB7 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 117;
    tSDRRecordCodeB7() { kind = kKind; }
    tSDRPointId fromId;
    tSDRPointId toId;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double angle3 = kNullDouble;
    double angle4 = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("fromId", fromId);
        v.PI("toId", toId);
        v.A("angle1", angle1);
        v.A("angle2", angle2);
        v.A("angle3", angle3);
        v.A("angle4", angle4);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
    }
};

// Two groups, each closed by an azimuth: three point ids before the first and two before the
// second. The groups are not of equal length, so they cannot be handled by one loop.
struct tSDRRecordCodeC0 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 120;
    tSDRRecordCodeC0() { kind = kKind; }
    tSDRPointId pointId1;
    tSDRPointId pointId2;
    tSDRPointId pointId3;
    double azimuth1 = kNullDouble;
    tSDRPointId pointId4;
    tSDRPointId pointId5;
    double azimuth2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId1", pointId1);
        v.PI("pointId2", pointId2);
        v.PI("pointId3", pointId3);
        v.AZ("azimuth1", azimuth1);
        v.PI("pointId4", pointId4);
        v.PI("pointId5", pointId5);
        v.AZ("azimuth2", azimuth2);
    }
};

// One point id, in the layout of 73 and 93; kind 121 is 12 * 10 + 1 for the code C1.
struct tSDRRecordCodeC1 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 121;
    tSDRRecordCodeC1() { kind = kKind; }
    tSDRPointId pointId;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
    }
};

// The code lies in the middle of the line, between the first distance and the other four, and not
// near the end as in the records with point ids before it.
struct tSDRRecordCodeC2 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 122;
    tSDRRecordCodeC2() { kind = kKind; }
    double angle1 = kNullDouble;
    double distance1 = kNullDouble;
    tString code;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double distance4 = kNullDouble;
    double distance5 = kNullDouble;
    std::int8_t digit1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.AC("angle1", angle1);
        v.D("distance1", distance1);
        v.TQ("code", code, 16);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.D("distance4", distance4);
        v.D("distance5", distance5);
        v.DG("digit1", digit1);
    }
};

// Three digits and nothing else. They are 8-bit members, so a printing visitor has to treat them
// as numbers and not as characters.
struct tSDRRecordCodeC3 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 123;
    tSDRRecordCodeC3() { kind = kKind; }
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;
    std::int8_t digit3 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        v.DG("digit2", digit2);
        v.DG("digit3", digit3);
    }
};

// Two point ids with the code between them, then two sets of two angles and a distance. The first
// set is angle1, angle2 and distance1, the second angle3, angle4 and distance2.
struct tSDRRecordCodeC4 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 124;
    tSDRRecordCodeC4() { kind = kKind; }
    tSDRPointId pointId;
    tString code;
    tSDRPointId pointId2;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    double angle3 = kNullDouble;
    double angle4 = kNullDouble;
    double distance2 = kNullDouble;
    std::int32_t number1 = 0;
    std::int32_t number2 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        v.TQ("code", code, 16);
        v.PI("pointId2", pointId2);
        v.A("angle1", angle1);
        v.A("angle2", angle2);
        v.D("distance1", distance1);
        v.A("angle3", angle3);
        v.A("angle4", angle4);
        v.D("distance2", distance2);
        // The two closing numbers have size 2 each. Wrong sizes here would change just these two
        // members, as no other field follows them.
        v.I("number1", number1, 2);
        v.I("number2", number2, 2);
    }
};

// Two angles, a distance and a real without a point id. The angles use A, while D5 begins with the
// same sequence of fields but reads its angles with AD.
struct tSDRRecordCodeC7 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 127;
    tSDRRecordCodeC7() { kind = kKind; }
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    double value1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.A("angle1", angle1);
        v.A("angle2", angle2);
        v.D("distance1", distance1);
        v.V("value1", value1);
    }
};

struct tSDRRecordCodeC8 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 128;
    tSDRRecordCodeC8() { kind = kKind; }
    // Starts at 1, unlike the other digit members here, which start at 0. A record built in memory
    // and not filled from a line therefore reports 1, and resetting the member to 0 is not the
    // same as restoring its default.
    std::int8_t digit1 = 1;
    tString text1;
    tString text2;
    tString text3;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        // The three texts have the same size and type, so a wrong order would go unnoticed by the
        // reader and show up merely as exchanged contents.
        v.T("text1", text1, 32);
        v.T("text2", text2, 32);
        v.T("text3", text3, 32);
    }
};

// Has the fields of A4 and then choice2. Code that handles both can share the first nine fields
// through a template, but not through a cast between the two types.
struct tSDRRecordCodeC9 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 129;
    tSDRRecordCodeC9() { kind = kKind; }
    tString text1;
    std::int32_t choice1 = 0;
    double grade1 = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    std::int8_t digit1 = 0;
    std::int8_t digit2 = 0;
    std::int8_t digit3 = 0;
    std::int32_t choice2 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
        v.CH("choice1", choice1);
        v.G("grade1", grade1);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.DG("digit1", digit1);
        v.DG("digit2", digit2);
        v.DG("digit3", digit3);
        // The added field comes last, so the fields shared with A4 keep their places. Moving the
        // call upwards would shift the fields after it away from the layout of A4.
        v.CH("choice2", choice2);
    }
};

// Carries the ten fields of 64 at the front and six more behind them. As there, angle1 and angle2
// are read in degrees with AD and the second pair with A.
struct tSDRRecordCodeD0 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 130;
    tSDRRecordCodeD0() { kind = kKind; }
    std::int8_t digit1 = 0;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double distance4 = kNullDouble;
    double value1 = kNullDouble;
    double angle3 = kNullDouble;
    double angle4 = kNullDouble;
    std::int8_t digit2 = 0;
    std::int8_t digit3 = 0;
    std::int32_t choice1 = 0;
    std::int8_t digit4 = 0;
    tString text1;
    tString text2;

    template <class V>
    void Visit(V& v)
    {
        v.DG("digit1", digit1);
        v.AD("angle1", angle1);
        v.AD("angle2", angle2);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.D("distance4", distance4);
        v.V("value1", value1);
        v.A("angle3", angle3);
        v.A("angle4", angle4);
        v.DG("digit2", digit2);
        v.DG("digit3", digit3);
        // A 32-bit choice among three 8-bit digits. It is not simply another digit to the visitor,
        // since CH and DG are different readers.
        v.CH("choice1", choice1);
        v.DG("digit4", digit4);
        v.T("text1", text1, 32);
        v.T("text2", text2, 32);
    }
};

// Has the text and first distance of A2 and a second distance after them.
struct tSDRRecordCodeD1 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 131;
    tSDRRecordCodeD1() { kind = kKind; }
    tString text1;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
    }
};

// Seven distances in one run, the longest such run here. Adding one in the middle means
// renumbering the labels as well as the members, because the two are kept equal.
struct tSDRRecordCodeD3 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 133;
    tSDRRecordCodeD3() { kind = kKind; }
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;
    double distance4 = kNullDouble;
    double distance5 = kNullDouble;
    double distance6 = kNullDouble;
    double distance7 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
        v.D("distance4", distance4);
        v.D("distance5", distance5);
        v.D("distance6", distance6);
        v.D("distance7", distance7);
    }
};

// Has the choice and digit of 78 with a distance behind them. An unfilled distance is null,
// whereas the first two members cannot show that they are unfilled.
struct tSDRRecordCodeD4 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 134;
    tSDRRecordCodeD4() { kind = kKind; }
    std::int32_t choice1 = 0;
    std::int8_t digit1 = 0;
    double distance1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.CH("choice1", choice1);
        v.DG("digit1", digit1);
        v.D("distance1", distance1);
    }
};

// The plain real lies between the first distance and the other two, and the angles are in degrees
// through AD. Neither point follows from the types, which are all double.
struct tSDRRecordCodeD5 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 135;
    tSDRRecordCodeD5() { kind = kKind; }
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    double distance1 = kNullDouble;
    double value1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.AD("angle1", angle1);
        v.AD("angle2", angle2);
        v.D("distance1", distance1);
        v.V("value1", value1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
    }
};

// Describes two points, each with an id and three coordinates. The closing distance1 is a separate
// field; the structure does not derive it from the coordinates or check it against them.
struct tSDRRecordCodeD6 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 136;
    tSDRRecordCodeD6() { kind = kKind; }
    tString text1;
    tString text2;
    tSDRPointId pointId;
    double north = kNullDouble;
    double east = kNullDouble;
    double elevation = kNullDouble;
    tSDRPointId pointId2;
    double north2 = kNullDouble;
    double east2 = kNullDouble;
    double elevation2 = kNullDouble;
    double distance1 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
        v.T("text2", text2, 42);
        v.PI("pointId", pointId);
        v.NEZ("north", north, "east", east, "elevation", elevation);
        v.PI("pointId2", pointId2);
        // The second point's coordinates are three single D fields and not a NEZ group. They are
        // read in the fixed order north, east, elevation, whatever a visitor does about the order
        // within NEZ.
        v.D("north2", north2);
        v.D("east2", east2);
        v.D("elevation2", elevation2);
        v.D("distance1", distance1);
    }
};

// Has the fields of D6 with an angle and one more distance at the end. The two points are visited
// in the same two ways, the first through NEZ and the second field by field.
struct tSDRRecordCodeD7 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 137;
    tSDRRecordCodeD7() { kind = kKind; }
    tString text1;
    tString text2;
    tSDRPointId pointId;
    double north = kNullDouble;
    double east = kNullDouble;
    double elevation = kNullDouble;
    tSDRPointId pointId2;
    double north2 = kNullDouble;
    double east2 = kNullDouble;
    double elevation2 = kNullDouble;
    double distance1 = kNullDouble;
    double angle1 = kNullDouble;
    double distance2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
        v.T("text2", text2, 42);
        v.PI("pointId", pointId);
        v.NEZ("north", north, "east", east, "elevation", elevation);
        v.PI("pointId2", pointId2);
        v.D("north2", north2);
        v.D("east2", east2);
        v.D("elevation2", elevation2);
        v.D("distance1", distance1);
        v.A("angle1", angle1);
        v.D("distance2", distance2);
    }
};

// One text of size 32, as in 74; the kind 138 is 13 * 10 + 8 for the code D8.
struct tSDRRecordCodeD8 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 138;
    tSDRRecordCodeD8() { kind = kKind; }
    tString text1;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 32);
    }
};

// Has the seven fields of 79 and then a second set of a distance and two angles. The added members
// are null until filled, so check them before treating the record as a double measurement.
struct tSDRRecordCodeD9 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 139;
    tSDRRecordCodeD9() { kind = kKind; }
    tSDRPointId fromId;
    tSDRPointId toId;
    double distance1 = kNullDouble;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;
    tString code;
    std::int8_t digit1 = 0;
    double distance2 = kNullDouble;
    double angle3 = kNullDouble;
    double angle4 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.PI("fromId", fromId);
        v.PI("toId", toId);
        v.D("distance1", distance1);
        v.A("angle1", angle1);
        v.A("angle2", angle2);
        v.TQ("code", code, 16);
        v.DG("digit1", digit1);
        v.D("distance2", distance2);
        v.A("angle3", angle3);
        v.A("angle4", angle4);
    }
};

// Joins a distance and a plain real to one point. The digit at the end defaults to 0, so it cannot
// signal by itself that the line broke off early.
struct tSDRRecordCodeE0 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 140;
    tSDRRecordCodeE0() { kind = kKind; }
    tSDRPointId pointId;
    double distance1 = kNullDouble;
    double value1 = kNullDouble;
    std::int8_t digit1 = 0;

    template <class V>
    void Visit(V& v)
    {
        v.PI("pointId", pointId);
        v.D("distance1", distance1);
        v.V("value1", value1);
        v.DG("digit1", digit1);
    }
};

// Has the fields of 07 and one more angle. The azimuth stays apart from the two angles through its
// own reader AZ.
struct tSDRRecordCodeE1 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 141;
    tSDRRecordCodeE1() { kind = kKind; }
    tSDRPointId fromId;
    tSDRPointId toId;
    double azimuth = kNullDouble;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.PI("fromId", fromId);
        v.PI("toId", toId);
        v.AZ("azimuth", azimuth);
        v.A("angle1", angle1);
        v.A("angle2", angle2);
    }
};

// The wider form of the layout of 61. Up to digit1 the sizes add up to 8 + 10 + 3 = 21 here,
// against 8 + 8 + 2 = 18 there, so that field starts three characters later. With text4 also two
// wider, the distances start five characters later.
struct tSDRRecordCodeE2 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 142;
    tSDRRecordCodeE2() { kind = kKind; }
    tString text1;
    tString text2;
    std::int32_t number1 = 0;
    std::int32_t digit1 = 0;
    tString text3;
    tString text4;
    double distance1 = kNullDouble;
    double distance2 = kNullDouble;
    double distance3 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 8);
        v.T("text2", text2, 10);
        v.I("number1", number1, 3);
        v.DB("digit1", digit1);
        v.T("text3", text3, 30);
        v.T("text4", text4, 10);
        v.D("distance1", distance1);
        v.D("distance2", distance2);
        v.D("distance3", distance3);
    }
};

// Three texts of sizes 16, 10 and 16 come first, and the middle one is the exception. Its angles
// use A, and its kind 144 is the highest among the record structures.
struct tSDRRecordCodeE4 : tSDR_BaseRecord {
    static constexpr std::int32_t kKind = 144;
    tSDRRecordCodeE4() { kind = kKind; }
    tString text1;
    tString text2;
    tString text3;
    std::int8_t digit1 = 0;
    double distance1 = kNullDouble;
    double value1 = kNullDouble;
    double value2 = kNullDouble;
    double angle1 = kNullDouble;
    double angle2 = kNullDouble;

    template <class V>
    void Visit(V& v)
    {
        v.T("text1", text1, 16);
        v.T("text2", text2, 10);
        v.T("text3", text3, 16);
        v.DG("digit1", digit1);
        v.D("distance1", distance1);
        v.V("value1", value1);
        v.V("value2", value2);
        v.A("angle1", angle1);
        v.A("angle2", angle2);
    }
};
// The stake-out records that followed a measured record, in file order; the list owns them.
class tStakeOutList {
public:
    // Needed because declaring the copy constructor, even as deleted, removes the implicit default
    // constructor.
    tStakeOutList() = default;
    // Two lists must not own the same records, so copying is ruled out. The deleted copy
    // operations also keep the compiler from supplying move operations; TakeAll is the way to hand
    // the records on.
    tStakeOutList(const tStakeOutList&) = delete;
    tStakeOutList& operator=(const tStakeOutList&) = delete;

    // Takes ownership.
    void Add(tSDR_BaseRecord* record) { records_.emplace_back(record); }
    // Returned as int to go with the int index of GetAt, so a plain counting loop needs no
    // conversion. Null pointers given to Add count as entries too.
    int GetSize() const { return static_cast<int>(records_.size()); }
    bool IsEmpty() const { return records_.empty(); }
    // The index has to lie between 0 and GetSize() - 1; it is not checked. The list keeps
    // ownership, so the caller must not delete the result. The pointer survives later calls of
    // Add, because a growing vector moves the owners and not the records, but it ends with
    // RemoveAll.
    tSDR_BaseRecord* GetAt(int i) const { return records_[static_cast<std::size_t>(i)].get(); }
    // Same rules as GetAt, which it calls. On a pointer to a list it has to be written (*list)[i].
    tSDR_BaseRecord* operator[](int i) const { return GetAt(i); }
    // Deletes the records through the base's virtual destructor, so the texts and ids in the
    // derived structures are released as well. Pointers obtained earlier from GetAt are invalid
    // afterwards.
    void RemoveAll() { records_.clear(); }
    // Stores the run for the staked point (the stake-out writer, survey/panels/tStakeOutWriter):
    // the import's point converter (may be null) and the handles of the records it added.
    void Write(long pointID, tStakeOutWriter* writer, tPointConverter* converter, tSelectionSet* handles);
    // Moves every record of the other list, in its order, to the end of this one.
    void TakeAll(tStakeOutList& other)
    {
        // Moves ownership one by one, without copying a record, so pointers to the records stay
        // valid under their new owner. The other list must be a different one, since the loop
        // appends to this list while walking through that one.
        for (auto& record : other.records_) records_.push_back(std::move(record));
        // The moved-from entries are null but still counted. Without this step a list of 3 would
        // keep a size of 3 and return null pointers; with it, lists of 2 and 3 records end up with
        // 5 and 0.
        other.records_.clear();
    }

private:
    // Pointers and not values, because the records have different types and storing them as
    // tSDR_BaseRecord would cut off their fields. The list deletes whatever is left in it when it
    // is destroyed.
    std::vector<std::unique_ptr<tSDR_BaseRecord>> records_;
};
