#include "survey/imports/level/tZeissLevelFileReader.h"

#include "survey/m5/tZeissM5Format.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace zeiss_level {

constexpr unsigned kOutOfSequence = 61253;  // %1 the block, %2 the line
constexpr unsigned kBadText = 61255;        // %1 the text
constexpr unsigned kUnknownBlock = 61258;   // %1 the block
constexpr unsigned kUnknownKind = 61260;    // %1 the line kind
constexpr int kNone = 32;
constexpr int kBlockColumns[3] = {49, 72, 95};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool GermanForm(int language) { return language == 0 || language == 4 || language == 6; }

} // namespace zeiss_level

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

bool tZeissLevelFileReader::IsSkippedLine() { return currentLine.find("For M5|Adr") == std::string::npos; }

double tZeissLevelFileReader::BlockValue(const std::string& block)
{
    // Two identifier characters, blanks, a real, blanks, up to four unit characters.
    std::size_t pos = 2;
    while (pos < block.size() && zeiss_level::IsSpace(block[pos])) ++pos;
    std::size_t end = pos;
    while (end < block.size() && !zeiss_level::IsSpace(block[end]) && block[end] != '|') ++end;
    if (end == pos) return level_import::kNull;
    const std::string number = block.substr(pos, end - pos);
    char* stop = nullptr;
    errno = 0;
    const double value = std::strtod(number.c_str(), &stop);
    if (stop == number.c_str() || errno == ERANGE) return level_import::kNull;
    pos = static_cast<std::size_t>(stop - number.c_str()) + (pos);
    while (pos < block.size() && zeiss_level::IsSpace(block[pos])) ++pos;
    std::string unit = block.substr(pos < block.size() ? pos : block.size(), 4);
    while (!unit.empty() && unit.back() == ' ') unit.pop_back();
    if (unit == "ft") return value / 3.28083989501;
    if (unit == "inch") return value / 39.37007874012;
    return value;
}

int tZeissLevelFileReader::IdentifierNumber(const std::string& block) const
{
    const std::string id = zeiss_level::Padded(block.substr(0, 2), 2);
    auto find = [&](int form) {
        for (int i = 0; i < kIdentifiers; ++i)
            if (id == kIdentifierForms[i][form]) return i;
        return kIdentifiers;
    };
    if (language < kLanguages) return find(zeiss_level::GermanForm(language) ? 0 : 1);
    const int english = find(1);
    return english < kIdentifiers ? english : find(0);
}

int tZeissLevelFileReader::RowInLanguage(const std::string& text, int lang) const
{
    const std::string start = kTexts[lang][0];
    int row = zeiss_level::kNone;
    if (text.compare(0, start.size(), start) == 0) {
        std::string rest = text;
        while (rest.compare(0, start.size(), start) == 0) rest.erase(0, start.size());
        rest = m5format::Strip(rest);
        for (int r = 1; r <= 8 && row == zeiss_level::kNone; ++r)
            if (rest == kTexts[lang][r]) row = r;
    } else {
        for (int r = 9; r <= 31 && row == zeiss_level::kNone; ++r)
            if (text == kTexts[lang][r]) row = r;
    }
    if (row == zeiss_level::kNone && text.find(kTexts[lang][19]) != std::string::npos) row = 19;
    return row;
}

int tZeissLevelFileReader::TextRow(const std::string& field)
{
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

bool tZeissLevelFileReader::ParseText(const std::string& text)
{
    switch (TextRow(text)) {
    case 1: method = 1; step = 1; lineState = 3; break;
    case 3: method = 2; step = 1; lineState = 3; break;
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: Report(zeiss_level::kBadText, text); return false;
    case 10: lineState = 3; step = 0; break;
    case 11: lineState = 4; step = 1; break;
    case 13: sightMode = 6; break;
    case 14:
    case 16: sightMode = 0; break;
    case 15: sightMode = 5; break;
    case 27: sightMode = 8; break;
    case zeiss_level::kNone:
        if (zeiss_level::Upper(text).find(".DAT") == std::string::npos) Report(zeiss_level::kBadText, text);
        break;
    default: break;
    }
    return true;
}

bool tZeissLevelFileReader::ParseLine(tLevelFileRecord& record)
{
    using namespace zeiss_level;
    const std::string& line = currentLine;
    const std::string kind = m5format::Cut(line, 17, 3);
    if (kind == "TO ") return ParseText(m5format::Cut(line, 21, 21));
    if (kind != "KD1" && kind != "KD2") {
        Report(kUnknownKind, kind);
        return true;
    }
    std::string name = m5format::Cut(line, 21, 8);
    name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size() : name.find_first_not_of(' '));
    const std::string description = m5format::Strip(m5format::Cut(line, 29, 18));
    if (description.find("#####") != std::string::npos) return true;
    record.name = tString(name);
    record.description = tString(description);
    if (kind == "KD2") {
        const std::string block = m5format::Cut(line, 95, 23);
        if (IdentifierNumber(block) == 26) {
            record.kind = 10;
            record.fileElevation = lastElevation = BlockValue(block);
        }
        return true;
    }
    for (int column : kBlockColumns) {
        const std::string block = m5format::Cut(line, static_cast<std::size_t>(column), 23);
        const int id = IdentifierNumber(block);
        bool outOfSequence = false;
        switch (id) {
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
            record.kind = step;
            if (step == 1) step = 2;
            else if (step == 4) step = 1;
            else outOfSequence = true;
            break;
        case 10:
            record.reading = BlockValue(block);
            record.side = lsForesight;
            record.kind = step;
            if (step == 2 || step == 3) step = method == 1 ? 1 : (step == 2 ? 3 : 4);
            else outOfSequence = true;
            break;
        case 12:
            record.reading = BlockValue(block);
            record.kind = sightMode;
            if (sightMode == 6) {
                record.side = lsStakeOut;
                record.designElevation = lastElevation;
            } else if (sightMode == 5) {
                record.side = lsIntermediate;
            } else if (sightMode == 8) {
                record.side = lsVisual;
            } else {
                record.kind = 0;
                outOfSequence = true;
            }
            break;
        case 26:
            record.fileElevation = lastElevation = BlockValue(block);
            if (record.kind == 0) record.kind = 9;
            break;
        default: Report(kUnknownBlock, block); break;
        }
        if (outOfSequence) {
            Report(kOutOfSequence, block);
            return false;
        }
    }
    return true;
}
