/*
 * Turns the lines of an M5 level file into level records, one line at a time. ParseLine looks at
 * the line kind: text lines go to ParseText, which changes the reading state, and measurement
 * lines are cut into fixed columns whose value blocks fill the record. The state (language,
 * method, step, sightMode and lastElevation) is carried from line to line, so lines must be parsed
 * in file order. Texts and block identifiers depend on the instrument language, which is settled
 * by the first text that is recognised.
 */
#include "survey/imports/level/tZeissLevelFileReader.h"

#include "survey/m5/tZeissM5Format.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zeiss_level {

constexpr unsigned kOutOfSequence = 61253;  // %1 the block, %2 the line
constexpr unsigned kBadText = 61255;        // %1 the text
constexpr unsigned kUnknownBlock = 61258;   // %1 the block
constexpr unsigned kUnknownKind = 61260;    // %1 the line kind
// One past the last text row (0 to 31), so it can't be mistaken for a row.
constexpr int kNone = 32;
// The blocks lie side by side, 23 characters each: 49 + 23 = 72 and 72 + 23 = 95.
constexpr int kBlockColumns[3] = {49, 72, 95};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may have for accented letters.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Takes a language index of kTexts: German, French and Dutch use the first column of
// kIdentifierForms, the other languages the second.
bool GermanForm(int language) { return language == 0 || language == 4 || language == 6; }

} // namespace zeiss_level

// One block of texts per language, with the same meaning at the same row in each. Row 0 starts a
// line, rows 1 to 8 are the measuring methods that follow it, and rows 9 to 31 stand alone. The
// stand-alone texts are padded to 21 characters, except row 19, because they are compared with the
// whole field. ParseText switches on the row numbers and GermanForm on the language index, so
// neither order can change without changing them.
const char* const tZeissLevelFileReader::kTexts[kLanguages][kTextRows] = {
    {
        "Zugbeginn",
        "RV",
        "aRV",
        "RVVR",
        "aRVVR",
        "RVRV",
        "aRVRV",
        "RRVV",
        "aRRVV",
        "Justierung           ",
        "Zugende              ",
        "Zugfortsetzung       ",
        "Anschlussmessung     ",
        "Absteckung           ",
        "Ende Absteckung      ",
        "Zwischenblicke       ",
        "Ende Zwischenblicke  ",
        "Normalmessung        ",
        "Firstmessung         ",
        "Masseinheit",
        "Erdkr EIN/Refrakt EIN",
        "Erdkr EIN/Refrakt AUS",
        "Erdkr AUS/Refrakt EIN",
        "Erdkr AUS/Refrakt AUS",
        "Eingabewert          ",
        "Wiederholung Messung ",
        "Wiederholung Standpkt",
        "Optische Messung     ",
        "Nivelliermodus       ",
        "Tachymetermodus      ",
        "Koordinatenmodus     ",
        "Strecke E326         ",
    },
    {
        "Start-Line",
        "BF",
        "aBF",
        "BFFB",
        "aBFFB",
        "BFBF",
        "aBFBF",
        "BBFF",
        "aBBFF",
        "Adjustment           ",
        "End-Line             ",
        "Cont-Line            ",
        "Backsight            ",
        "Stake out            ",
        "End of stake out     ",
        "Intermediate sight.  ",
        "End of interm. sight.",
        "Normal rod           ",
        "Inverted rod         ",
        "Measuring unit",
        "Curva  ON/Refract  ON",
        "Curva  ON/Refract OFF",
        "Curva OFF/Refract  ON",
        "Curva OFF/Refract OFF",
        "Value inputted       ",
        "Measurement repeated ",
        "Station repeated     ",
        "Visual measurement   ",
        "Level Mode           ",
        "Total Station Mode   ",
        "Coordinate Mode      ",
        "Distance E326        ",
    },
    {
        "Pocatek po",
        "ZV",
        "aZV",
        "ZVVZ",
        "aZVVZ",
        "ZVZV",
        "aZVZV",
        "ZZVV",
        "aZZVV",
        "Justaz               ",
        "Konec poradu         ",
        "Pokracovani          ",
        "Ukonceni mereni      ",
        "Vytycovani           ",
        "Konec vytycovani     ",
        "Vlozene zamery       ",
        "Konec vlozenych zamer",
        "Normalni lat         ",
        "Invertovana lat      ",
        "Jednotka mereni",
        "Zakriv ZAP/Refrak ZAP",
        "Zakriv ZAP/Refrak VYP",
        "Zakriv VYP/Refrak ZAP",
        "Zakriv VYP/Refrak VYP",
        "Vlozena hodnota      ",
        "Opakovane mereni     ",
        "Opakovane stanovisko ",
        "Vizualni mereni      ",
        "Mod nivel. pristroj  ",
        "Mod totalni stanice  ",
        "Mod souradnice       ",
        "Vzdalenost E326      ",
    },
    {
        "Principio",
        "AD",
        "aAD",
        "ADDA",
        "aADDA",
        "ADAD",
        "aADAD",
        "AADD",
        "aAADD",
        "Ajustes              ",
        "Final linea          ",
        "Cont-Linea           ",
        "Medida de espalda    ",
        "Replanteo            ",
        "Fin de replanteo     ",
        "Punteria intermedia  ",
        "Fin de punteria int. ",
        "Mira derecha         ",
        "Mira inversa         ",
        "Unidad de medida",
        "Curva  SI/Refrac.  SI",
        "Curva  SI/Refrac.  NO",
        "Curva  NO/Refrac.  SI",
        "Curva  NO/Refrac.  NO",
        "Valor entrado        ",
        "Medicion repetida    ",
        "Estacion repetida    ",
        "Visual  medida       ",
        "Modo de nivelacion   ",
        "Modo de taquimetria  ",
        "Modo de coordenadas  ",
        "Distancia E326       ",
    },
    {
        "Debut du C",
        "RA",
        "aRA",
        "RAAR",
        "aRAAR",
        "RARA",
        "aRARA",
        "RRAA",
        "aRRAA",
        "Reglage              ",
        "Fin du Cheminement   ",
        "Suite du Cheminement ",
        "Mesure Point Arriere ",
        "Implantation         ",
        "Fin Implantation     ",
        "Pts ref intermediaire",
        "Fin visee pt intermed",
        "Mire position normale",
        "Mire position inverse",
        "Unite de mesure",
        "Courb  ON/Refract  ON",
        "Courb  ON/Refract OFF",
        "Courb OFF/Refract  ON",
        "Courb OFF/Refract OFF",
        "Saisie valeur        ",
        "Repeter la mesure    ",
        "Repeter la station   ",
        "Mesure optique       ",
        "Mode Niveau          ",
        "Mode Station Totale  ",
        "Mode Coordonnees     ",
        "Distance E326        ",
    },
    {
        "Inizio-Linea",
        "IA",
        "aIA",
        "IAAI",
        "aIAAI",
        "IAIA",
        "aIAIA",
        "IIAA",
        "aIIAA",
        "Rettifiche           ",
        "Fine-Linea           ",
        "Coincidenza-Linea    ",
        "Misura punto indietro",
        "Tracciamento         ",
        "Fine Tracciamento    ",
        "Calc. dist.tra punti ",
        "Fine C.dist.tra punti",
        "Stadia normale       ",
        "Stadia rovescia      ",
        "Unita di misura",
        "Curvat  ON/Rifraz  ON",
        "Curvat  ON/Rifraz OFF",
        "Curvat OFF/Rifraz  ON",
        "Curvat OFF/Rifraz OFF",
        "Input valore         ",
        "Ripeti misura        ",
        "Ripeti punto stazione",
        "Misurazione ottica   ",
        "Modalita livello     ",
        "Modalita Staz.Totale ",
        "Modalita Coordinate  ",
        "Distanza E326        ",
    },
    {
        "Doorg.begi",
        "AV",
        "aAV",
        "AVVA",
        "aAVVA",
        "AVAV",
        "aAVAV",
        "AAVV",
        "aAAVV",
        "Justeren             ",
        "Doorg.einde          ",
        "Doorg.vervolg        ",
        "Aansluitmeting       ",
        "Uitzetten            ",
        "Einde uitzetten      ",
        "Zijslag              ",
        "Einde zijslag        ",
        "Normale meting       ",
        "Inverse meting       ",
        "Meeteenheid",
        "Aardk AAN/Refract AAN",
        "Aardk AAN/Refract UIT",
        "Aardk UIT/Refract AAN",
        "Aardk UIT/Refract UIT",
        "Invoerwaarde         ",
        "Herhalingsmeting     ",
        "Herhaling standplts  ",
        "Optische meting      ",
        "Waterpasmode         ",
        "Tachymetermode       ",
        "Coordinatenmode      ",
        "Afstand E326         ",
    },
    {
        "Poczatek c",
        "TP",
        "aTP",
        "TPPT",
        "aTPPT",
        "TPTP",
        "aTPTP",
        "TTPP",
        "aTTPP",
        "Rektyfikacja         ",
        "Koniec ciagu         ",
        "Kontynuacja ciagu    ",
        "Pomiar nawiazania    ",
        "Tyczenie             ",
        "Koniec tyczenia      ",
        "Posrednie            ",
        "Koniec posrednich    ",
        "Pomiar normalny      ",
        "Pomiar odwrocony     ",
        "Jednostka miary",
        "Krzyw ZAL/Refr.   ZAL",
        "Krzyw ZAL/Refr.   WYL",
        "Krzyw WYL/Refr.   ZAL",
        "Krzyw WYL/Refr.   WYL",
        "Wartosc podana       ",
        "Powtorzony pomiar    ",
        "Powtorzone stanowisko",
        "Pomiar optyczny      ",
        "Tryb niwelacyjny     ",
        "Tryb tachimetryczny  ",
        "Tryb wspolrzednych   ",
        "Dystans E326         ",
    },
};

// Each row is one block type, with its German form first and its English form second. The row
// index is the case number in ParseLine: 9 is the backsight ("Lr" or "Rb"), 10 the foresight, 12
// the reading whose use depends on sightMode, and 26 the elevation. The last row is the blank
// block.
const char* const tZeissLevelFileReader::kIdentifierForms[kIdentifiers][2] = {
    {"A ", "A "},
    {"c_", "c_"},
    {"D ", "SD"},
    {"dL", "dR"},
    {"dz", "dz"},
    {"E ", "HD"},
    {"h ", "h "},
    {"Hz", "Hz"},
    {"L ", "R "},
    {"Lr", "Rb"},
    {"Lv", "Rf"},
    {"Lx", "Of"},
    {"Lz", "Rz"},
    {"rk", "rk"},
    {"Sh", "Sh"},
    {"sL", "sR"},
    {"Sr", "Db"},
    {"Sv", "Df"},
    {"n ", "n "},
    {"e ", "e "},
    {"x ", "x "},
    {"y ", "y "},
    {"N_", "N_"},
    {"E_", "E_"},
    {"X ", "X "},
    {"Y ", "Y "},
    {"Z ", "Z "},
    {"  ", "  "},
};

// True for a line without the M5 address mark, which is therefore not a data line.
bool tZeissLevelFileReader::IsSkippedLine() { return currentLine.find("For M5|Adr") == std::string::npos; }

// Gives the number of a block, converted to metres from feet or inches, or kNull when the block
// has no readable number.
double tZeissLevelFileReader::BlockValue(std::string_view block)
{
    // Two identifier characters, blanks, a real, blanks, up to four unit characters.
    char text[32];
    const std::size_t n = std::min(block.size(), sizeof text - 1);
    block.copy(text, n);
    text[n] = '\0';
    // A block shorter than its identifier starts at its own end and so gives kNull below, without
    // reading beyond the copied text.
    std::size_t pos = std::min<std::size_t>(2, n);
    while (pos < n && zeiss_level::IsSpace(text[pos])) ++pos;
    // A bar directly after the blanks is the end of the block, so the value was left empty.
    if (pos >= n || text[pos] == '|') return level_import::kNull;
    // The real in double precision, correctly rounded (an instrument's 0.01 mm above 2,048 m
    // survive); a leading '+' is allowed as a C conversion allows it.
    const std::size_t first = pos + ((text[pos] == '+' && pos + 1 < n && text[pos + 1] != '-') ? 1 : 0);
    double value = 0;
    const auto [stop, error] = std::from_chars(text + first, text + n, value);
    // Covers text that is no number as well as a number out of the range of a double.
    if (error != std::errc() || stop == text + first) return level_import::kNull;
    // The number ends at a blank (a bar or another character there is read as the unit).
    pos = static_cast<std::size_t>(stop - text);
    while (pos < n && zeiss_level::IsSpace(text[pos])) ++pos;
    // Trailing blanks are cut from the four unit characters, so "ft  " compares equal to "ft".
    std::size_t end = std::min(pos + 4, n);
    while (end > pos && text[end - 1] == ' ') --end;
    const std::string_view unit(text + pos, end - pos);
    // Feet per metre: 4.92126 ft gives 1.5. Any unit other than "ft" and "inch" leaves the number
    // as it was read.
    if (unit == "ft") return value / 3.28083989501;
    if (unit == "inch") return value / 39.37007874012;
    return value;
}

// Returns the row in kIdentifierForms, or kIdentifiers when the two characters are in no row. A
// missing character counts as a blank, so a block beyond the end of a short line becomes the blank
// row 27 and is ignored by ParseLine.
int tZeissLevelFileReader::IdentifierNumber(std::string_view block) const
{
    const char a = block.size() > 0 ? block[0] : ' ';
    const char b = block.size() > 1 ? block[1] : ' ';
    auto find = [&](int form) {
        for (int i = 0; i < kIdentifiers; ++i)
            if (kIdentifierForms[i][form][0] == a && kIdentifierForms[i][form][1] == b) return i;
        return kIdentifiers;
    };
    // As long as no text has settled the language, both forms are tried. This is unambiguous
    // because no identifier stands in different rows of the two columns; a new row has to keep
    // that so.
    if (language < kLanguages) return find(zeiss_level::GermanForm(language) ? 0 : 1);
    const int english = find(1);
    return english < kIdentifiers ? english : find(0);
}

// Finds the text row in one language, or kNone. Expects the text padded to at least 21 characters,
// as TextRow passes it.
int tZeissLevelFileReader::RowInLanguage(const std::string& text, int lang) const
{
    const std::string start = kTexts[lang][0];
    int row = zeiss_level::kNone;
    if (text.compare(0, start.size(), start) == 0) {
        // Removes the start text even when it is repeated, then compares what is left with the
        // methods: "Start-Line         BF" leaves "BF", row 1. A start text must never be empty,
        // as this loop would then not end.
        std::string rest = text;
        while (rest.compare(0, start.size(), start) == 0) rest.erase(0, start.size());
        rest = m5format::Strip(rest);
        for (int r = 1; r <= 8 && row == zeiss_level::kNone; ++r)
            if (rest == kTexts[lang][r]) row = r;
    } else {
        for (int r = 9; r <= 31 && row == zeiss_level::kNone; ++r)
            if (text == kTexts[lang][r]) row = r;
    }
    // Row 19 is shorter than the padded field and can't be equal to it, so it is looked for
    // anywhere in the text.
    if (row == zeiss_level::kNone && text.find(kTexts[lang][19]) != std::string::npos) row = 19;
    return row;
}

// Returns the row of a text and, while the language is still open, fixes it to the first language
// that knows the text. From then on only that language is searched.
int tZeissLevelFileReader::TextRow(const std::string& field)
{
    // The table texts carry their trailing blanks, so a field that was cut short has to be filled
    // up before it is compared. A longer field is not shortened.
    const std::string text = zeiss_level::Padded(field, 21);
    if (language < kLanguages) return RowInLanguage(text, language);
    for (int lang = 0; lang < kLanguages; ++lang) {
        const int row = RowInLanguage(text, lang);
        if (row != zeiss_level::kNone) {
            language = lang;
            return row;
        }
    }
    return zeiss_level::kNone;
}

// Applies a text line to the reading state. Returns false only for a measuring method that is not
// supported; an unknown text is reported and reading goes on.
bool tZeissLevelFileReader::ParseText(const std::string& text)
{
    switch (TextRow(text)) {
    // Method 1 reads one backsight and one foresight per set-up, method 2 (row 3) back, fore,
    // fore, back. Both start at step 1, which expects a backsight.
    case 1: method = 1; step = 1; lineState = 3; break;
    case 3: method = 2; step = 1; lineState = 3; break;
    // The alternating variants and the other sight orders have no step sequence in ParseLine, so
    // they are refused here.
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: Report(zeiss_level::kBadText, text); return false;
    // Step 0 accepts neither a backsight nor a foresight, so a line has to be started or continued
    // before the next one.
    case 10: lineState = 3; step = 0; break;
    // A continued line keeps the method that was set before and begins again with a backsight.
    case 11: lineState = 4; step = 1; break;
    // From here to row 27, sightMode decides what the later "Rz" or "Lz" readings mean. The same
    // number becomes the record's kind.
    case 13: sightMode = 6; break;
    case 14:
    case 16: sightMode = 0; break;
    case 15: sightMode = 5; break;
    case 27: sightMode = 8; break;
    case zeiss_level::kNone:
        // A text naming a .DAT file, in upper or lower case, is passed over without a report.
        if (zeiss_level::Upper(text).find(".DAT") == std::string::npos) Report(zeiss_level::kBadText, text);
        break;
    default: break;
    }
    return true;
}

// Fills the record from currentLine. Returns false for an unsupported method or a reading out of
// sequence; in the second case the record is already partly filled. Other problems are reported
// and give true.
bool tZeissLevelFileReader::ParseLine(tLevelFileRecord& record)
{
    using namespace zeiss_level;
    const std::string& line = currentLine;
    // The length is tested first because substr throws when the start lies beyond the end. A
    // shorter line gets an empty kind and is reported as unknown.
    const std::string_view kind = line.size() > 17 ? std::string_view(line).substr(17, 3) : std::string_view();
    if (kind == "TO ") return ParseText(m5format::Cut(line, 21, 21));
    if (kind != "KD1" && kind != "KD2") {
        Report(kUnknownKind, std::string(kind));
        return true;
    }
    auto blockAt = [&](std::size_t column) {
        return column < line.size() ? std::string_view(line).substr(column, 23) : std::string_view();
    };
    auto field = [&](std::size_t column, std::size_t width) {
        return column < line.size() ? std::string_view(line).substr(column, width) : std::string_view();
    };
    std::string_view name = field(21, 8);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    std::string_view description = field(29, 18);
    while (!description.empty() && zeiss_level::IsSpace(description.front())) description.remove_prefix(1);
    while (!description.empty() && zeiss_level::IsSpace(description.back())) description.remove_suffix(1);
    // Leaves before the record or the step is touched, so a line marked this way does not count in
    // the sequence of sights.
    if (description.find("#####") != std::string_view::npos) return true;
    record.name = tString(name);
    record.description = tString(description);
    // On a KD2 line only the last block is read, and only if it is an elevation. Otherwise the
    // record keeps just its name and description.
    if (kind == "KD2") {
        const std::string_view block = blockAt(95);
        if (IdentifierNumber(block) == 26) {
            record.kind = 10;
            // Also remembered in lastElevation, from which a later stake-out reading takes its
            // design elevation.
            record.fileElevation = lastElevation = BlockValue(block);
        }
        return true;
    }
    // Blocks are handled from left to right, and a later block may depend on what an earlier one
    // has set, as the elevation case does.
    for (int column : kBlockColumns) {
        const std::string_view block = blockAt(static_cast<std::size_t>(column));
        const int id = IdentifierNumber(block);
        bool outOfSequence = false;
        switch (id) {
        // Known blocks that the import has no use for; 27 is the blank block. They are named here
        // so that they are not reported as unknown.
        case 4:
        case 14:
        case 27: break;
        case 5: record.distance = BlockValue(block); break;
        case 8:
            record.reading = BlockValue(block);
            record.side = lsIntermediate;
            record.kind = 7;
            break;
        case 9:
            record.reading = BlockValue(block);
            record.side = lsBacksight;
            // The kind is the step before it advances, so method 1 gives 1, 2 for a set-up and
            // method 2 gives 1, 2, 3, 4.
            record.kind = step;
            // A backsight fits only at step 1, or at step 4 as the closing sight of method 2,
            // after which the next set-up begins.
            if (step == 1) step = 2;
            else if (step == 4) step = 1;
            else outOfSequence = true;
            break;
        case 10:
            record.reading = BlockValue(block);
            record.side = lsForesight;
            record.kind = step;
            // With method 1 the foresight ends the set-up and leads back to step 1. With method 2
            // the first foresight goes from 2 to 3 and the second from 3 to 4, where the closing
            // backsight is expected.
            if (step == 2 || step == 3) step = method == 1 ? 1 : (step == 2 ? 3 : 4);
            else outOfSequence = true;
            break;
        case 12:
            record.reading = BlockValue(block);
            record.kind = sightMode;
            if (sightMode == 6) {
                record.side = lsStakeOut;
                // The last elevation read before this block, normally from an earlier line; an
                // elevation further right on the same line comes too late for it.
                record.designElevation = lastElevation;
            } else if (sightMode == 5) {
                record.side = lsIntermediate;
            } else if (sightMode == 8) {
                record.side = lsVisual;
            } else {
                // No stake-out, intermediate or visual mode is active, so the meaning of the
                // reading is unknown and it counts as out of sequence.
                record.kind = 0;
                outOfSequence = true;
            }
            break;
        case 26:
            record.fileElevation = lastElevation = BlockValue(block);
            // Only a line without a reading before this block becomes a pure elevation record. A
            // reading with an elevation beside it keeps its own kind.
            if (record.kind == 0) record.kind = 9;
            break;
        // Reached by identifiers missing from the table and also by known ones without a case
        // above, such as "Hz". The remaining blocks of the line are still read.
        default: Report(kUnknownBlock, std::string(block)); break;
        }
        if (outOfSequence) {
            // The report names the block, and the blocks to its right are not read any more.
            Report(kOutOfSequence, std::string(block));
            return false;
        }
    }
    return true;
}
