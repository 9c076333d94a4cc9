/*
 * Describes each of the 160 record positions in a table built once, on the first call to
 * recordFields. Positions 1-103 come from a literal table. Positions 104-148 are five dependents
 * of nine fields each, and 149-160 are twelve document flags. Lookups go by position, by short
 * name or by control name, the last two scanning in order and returning the first match. Three
 * helpers compute the values of csef, copf and opfg from a choice p.
 */
#include "register/record_fields.h"

#include "register/date.h"
#include "register/text.h"

namespace qev {

namespace {

// Literal form of a descriptor. A row with LoadRule::NotShown has no control and page 0; every
// Position or Code row names a table. Each Date row uses NewRule::EmptyDate, and newValue is
// written in the encoded list form, texts quoted. fixedValue is non-empty only on Fixed rows.
struct Row {
    int position;
    const char* shortName;
    FieldKind kind;
    // Save and load rules can differ for one field: idec and ival are saved with two decimals but
    // loaded as whole numbers.
    SaveRule save;
    LoadRule load;
    const char* control;
    // Pages 1-3 for rows of the literal table that are shown, 4 for dependents, 5 for document
    // flags, 0 for values never shown.
    int page;
    const char* table;
    NewRule newRule;
    const char* newValue;
    const char* fixedValue;
};

// Values 1-103, the older layout.
const Row kFirst[] = {
    {1, "CODI", FieldKind::Text, SaveRule::Text, LoadRule::AsStored, "T_codi", 1, nullptr, NewRule::UnusedCode, "", ""},
    {2, "nome", FieldKind::Text, SaveRule::Text, LoadRule::AsStored, "T_nome", 1, nullptr, NewRule::Literal, "''", ""},
    {3, "admi", FieldKind::Text, SaveRule::Date, LoadRule::Date, "t_admi", 1, nullptr, NewRule::EmptyDate, "", ""},
    {4, "cmov", FieldKind::Number, SaveRule::Code2, LoadRule::Code2, "t_cmov", 3, "MATCMOV", NewRule::Literal, "20", ""},
    {5, "funs", FieldKind::Text, SaveRule::Text, LoadRule::TextOrDigits, "t_funs", 3, nullptr, NewRule::Literal, "''", ""},
    {6, "sala", FieldKind::Number, SaveRule::TwoDecimals, LoadRule::Money, "t_sala", 3, nullptr, NewRule::Literal, "0.00", ""},
    {7, "tipo", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_tipo", 3, "MATTIPO", NewRule::Literal, "1", ""},
    {8, "dexp", FieldKind::Number, SaveRule::Whole, LoadRule::Whole, "t_dexp", 3, nullptr, NewRule::Literal, "0", ""},
    {9, "cpro", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_cpro", 2, nullptr, NewRule::Literal, "''", ""},
    {10, "seri", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_seri", 2, nullptr, NewRule::Literal, "''", ""},
    {11, "cpri", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_cpri", 2, "UFESTADOSP", NewRule::Literal, "9", ""},
    {12, "cprg", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_cprg", 2, nullptr, NewRule::Literal, "''", ""},
    {13, "vinc", FieldKind::Number, SaveRule::Code2, LoadRule::Code2, "t_vinc", 3, "MATVINC", NewRule::Literal, "15", ""},
    {14, "loca", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_loca", 1, nullptr, NewRule::Literal, "''", ""},
    {15, "hsem", FieldKind::Number, SaveRule::Whole, LoadRule::Whole, "t_hsem", 3, nullptr, NewRule::Literal, "44", ""},
    {16, "hini", FieldKind::Text, SaveRule::Text, LoadRule::TextOrDigits, "t_hini", 3, nullptr, NewRule::Literal, "''", ""},
    {17, "msin", FieldKind::Text, SaveRule::Text, LoadRule::TextOrDigits, "t_msin", 3, nullptr, NewRule::Literal, "''", ""},
    {18, "situ", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "1", "1"},
    {19, "nfic", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "0", "0"},
    {20, "nliv", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "0", "0"},
    {21, "idec", FieldKind::Number, SaveRule::TwoDecimals, LoadRule::Whole, "t_idec", 3, nullptr, NewRule::Literal, "0.00", ""},
    {22, "ival", FieldKind::Number, SaveRule::TwoDecimals, LoadRule::Whole, "t_ival", 3, nullptr, NewRule::Literal, "0.00", ""},
    {23, "anoc", FieldKind::Number, SaveRule::Whole, LoadRule::Whole, "t_anoc", 1, nullptr, NewRule::Literal, "0", ""},
    {24, "ncbo", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "''", "''"},
    {25, "ncpf", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_ncpf", 2, nullptr, NewRule::Literal, "''", ""},
    {26, "cres", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_cres", 3, "MATCRES", NewRule::Literal, "1", ""},
    {27, "sexo", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_sexo", 1, "MATSEXO", NewRule::Literal, "1", ""},
    {28, "eciv", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_eciv", 1, "MATECIV", NewRule::Literal, "1", ""},
    {29, "naci", FieldKind::Number, SaveRule::Code2, LoadRule::Code2, "t_naci", 1, "MATNACI", NewRule::Literal, "10", ""},
    {30, "dtna", FieldKind::Text, SaveRule::Date, LoadRule::Date, "t_dtna", 1, nullptr, NewRule::EmptyDate, "", ""},
    {31, "cidn", FieldKind::Text, SaveRule::Text, LoadRule::AsStored, "t_cidn", 1, nullptr, NewRule::Literal, "''", ""},
    {32, "cidu", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_cidu", 1, "UFESTADOS", NewRule::Literal, "9", ""},
    {33, "rcor", FieldKind::Number, SaveRule::Code1, LoadRule::Code1, "t_rcor", 1, "MATRCOR", NewRule::Literal, "8", ""},
    {34, "peri", FieldKind::Number, SaveRule::Code2, LoadRule::Code2, "t_peri", 1, "MATDEFI", NewRule::Literal, "0", ""},
    {35, "sang", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_sang", 1, nullptr, NewRule::Literal, "''", ""},
    {36, "csin", FieldKind::Number, SaveRule::Whole, LoadRule::Whole, "t_csin", 3, nullptr, NewRule::Literal, "0", ""},
    {37, "adno", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_adno", 3, "MATTIPOVT", NewRule::Literal, "0", ""},
    {38, "insa", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_insa", 3, "MATSIMNAO", NewRule::Literal, "2", ""},
    {39, "csef", FieldKind::Number, SaveRule::Derived, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "1", ""},
    {40, "itap", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "0", "0"},
    {41, "crxd", FieldKind::Text, SaveRule::Date, LoadRule::Date, "t_crxd", 2, nullptr, NewRule::EmptyDate, "", ""},
    {42, "crxn", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_crxn", 2, nullptr, NewRule::Literal, "''", ""},
    {43, "crxr", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_crxr", 2, nullptr, NewRule::Literal, "''", ""},
    {44, "crax", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_crax", 1, nullptr, NewRule::Literal, "''", ""},
    {45, "caud", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "0", "0"},
    {46, "ddem", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "'0000-00-00'", "'0000-00-00'"},
    {47, "dpto", FieldKind::Text, SaveRule::Text, LoadRule::TextOrDigits, "t_dpto", 3, nullptr, NewRule::Literal, "''", ""},
    {48, "erua", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_erua", 1, nullptr, NewRule::Literal, "''", ""},
    {49, "enum", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_enum", 1, nullptr, NewRule::Literal, "''", ""},
    {50, "ecpl", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_eCpl", 1, nullptr, NewRule::Literal, "''", ""},
    {51, "ebai", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_ebai", 1, nullptr, NewRule::Literal, "''", ""},
    {52, "ecep", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_ecep", 1, nullptr, NewRule::Literal, "''", ""},
    {53, "ecid", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_ecid", 1, nullptr, NewRule::Literal, "''", ""},
    {54, "eest", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_eest", 1, "UFESTADOS", NewRule::Literal, "9", ""},
    {55, "etel", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_etel", 1, nullptr, NewRule::Literal, "''", ""},
    {56, "emai", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_emai", 1, nullptr, NewRule::Literal, "''", ""},
    {57, "vcsp", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "'0000-00-00'", "'0000-00-00'"},
    {58, "vcsa", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "'0000-00-00'", "'0000-00-00'"},
    {59, "grin", FieldKind::Number, SaveRule::Code2, LoadRule::Code2, "t_grin", 1, "MATGRIN", NewRule::Literal, "6", ""},
    {60, "pisa", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_pisa", 2, nullptr, NewRule::Literal, "''", ""},
    {61, "pisb", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_pisb", 2, nullptr, NewRule::Literal, "''", ""},
    {62, "npis", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_npis", 2, nullptr, NewRule::Literal, "''", ""},
    {63, "pisc", FieldKind::Text, SaveRule::Date, LoadRule::Date, "t_pisc", 2, nullptr, NewRule::EmptyDate, "", ""},
    {64, "resv", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_resv", 2, nullptr, NewRule::Literal, "''", ""},
    {65, "resc", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_resc", 2, nullptr, NewRule::Literal, "''", ""},
    {66, "titi", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_titi", 2, nullptr, NewRule::Literal, "''", ""},
    {67, "seca", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_seca", 2, nullptr, NewRule::Literal, "''", ""},
    {68, "zona", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_zona", 2, nullptr, NewRule::Literal, "''", ""},
    {69, "cnha", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_cnha", 2, nullptr, NewRule::Literal, "''", ""},
    {70, "cnhc", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_cnhc", 2, nullptr, NewRule::Literal, "''", ""},
    {71, "cnhd", FieldKind::Text, SaveRule::Date, LoadRule::Date, "t_cnhd", 2, nullptr, NewRule::EmptyDate, "", ""},
    {72, "cnhv", FieldKind::Text, SaveRule::Date, LoadRule::Date, "t_cnhv", 2, nullptr, NewRule::EmptyDate, "", ""},
    {73, "nide", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_nide", 2, nullptr, NewRule::Literal, "''", ""},
    {74, "este", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_este", 2, "UFESTADOSP", NewRule::Literal, "9", ""},
    {75, "idex", FieldKind::Text, SaveRule::Date, LoadRule::Date, "t_idex", 2, nullptr, NewRule::EmptyDate, "", ""},
    {76, "oexp", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_oexp", 2, nullptr, NewRule::Literal, "''", ""},
    {77, "cnac", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "0", "0"},
    {78, "obse", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_obse", 3, nullptr, NewRule::Literal, "''", ""},
    {79, "copf", FieldKind::Number, SaveRule::Derived, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "1", ""},
    {80, "bfgt", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "'104'", "'104'"},
    {81, "ncta", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "''", "''"},
    {82, "opfg", FieldKind::Text, SaveRule::Derived, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Admission, "", ""},
    {83, "bdea", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_bdea", 3, nullptr, NewRule::Literal, "''", ""},
    {84, "bdep", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_bdep", 3, nullptr, NewRule::Literal, "''", ""},
    {85, "rese", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_rese", 3, nullptr, NewRule::Literal, "''", ""},
    {86, "bdec", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_bdec", 3, nullptr, NewRule::Literal, "''", ""},
    {87, "npai", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_npai", 1, nullptr, NewRule::Literal, "''", ""},
    {88, "nmae", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_nmae", 1, nullptr, NewRule::Literal, "''", ""},
    {89, "ncju", FieldKind::Text, SaveRule::Text, LoadRule::Text, "t_ncju", 1, nullptr, NewRule::Literal, "''", ""},
    {90, "bdis", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "'0000-00-00'", "'0000-00-00'"},
    {91, "tali", FieldKind::Number, SaveRule::Position, LoadRule::Position, "t_tali", 3, "MATSIMNAO", NewRule::Literal, "2", ""},
    {92, "hfim", FieldKind::Number, SaveRule::TwoDecimals, LoadRule::Money, "t_hfim", 3, nullptr, NewRule::Literal, "0.00", ""},
    {93, "csai", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "0", "0"},
    {94, "unif", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "0", "0"},
    {95, "foto", FieldKind::None, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "", ""},
    {96, "avpd", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "'0000-00-00'", "'0000-00-00'"},
    {97, "avpt", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "0", "0"},
    {98, "remb", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "0", "0"},
    {99, "dpro", FieldKind::Text, SaveRule::Date, LoadRule::Date, "t_dpro", 2, nullptr, NewRule::EmptyDate, "", ""},
    {100, "avpc", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "''", "''"},
    {101, "dexm", FieldKind::Number, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "0", "0"},
    {102, "e_se", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "''", "''"},
    {103, "e_cd", FieldKind::Text, SaveRule::Fixed, LoadRule::NotShown, nullptr, 0, nullptr, NewRule::Literal, "''", "''"},
};

// The nine suffixes of each dependent, in their order; index j picks the rules in buildFields, and
// dependent k's field j sits at 104 + 9*(k-1) + j, so dependent 2's "grau" (j 2) is position 115,
// named dp2_grau with control t_dp2_grau.
const char* const kDependentFields[9] = {"nome", "dtna", "grau", "salf", "pirf", "cidn", "cart", "regi", "folh"};
// Twelve flags taking positions 149-160 in this order.
const char* const kDocumentFlags[12] = {"Anx_ctps", "Anx_exad", "Anx_foto", "Anx_ccas", "Anx_cres", "Anx_ccpf",
                                        "Anx_cide", "Anx_ctit", "Anx_crzv", "Anx_cnas", "Anx_cvac", "Anx_ccre"};

// Null control or table pointers become empty strings, so a descriptor never holds a null text and
// an empty control marks a field not shown.
FieldDescriptor fromRow(const Row& r)
{
    FieldDescriptor f;
    f.position = r.position;
    f.shortName = r.shortName;
    f.kind = r.kind;
    f.save = r.save;
    f.load = r.load;
    f.control = r.control ? r.control : "";
    f.page = r.page;
    f.table = r.table ? r.table : "";
    f.newRule = r.newRule;
    f.newValue = r.newValue;
    f.fixedValue = r.fixedValue;
    return f;
}

// Fields are appended in position order, so fields[i].position is i + 1; recordField relies on
// this to index by position.
std::vector<FieldDescriptor> buildFields()
{
    std::vector<FieldDescriptor> fields;
    for (const Row& r : kFirst)
        fields.push_back(fromRow(r));
    // Five dependents of nine fields: 45 positions, 104 to 148.
    for (int k = 1; k <= 5; ++k) {
        for (int j = 0; j < 9; ++j) {
            FieldDescriptor f;
            f.position = 104 + 9 * (k - 1) + j;
            f.shortName = "dp" + std::to_string(k) + "_" + kDependentFields[j];
            f.control = "t_" + f.shortName;
            f.page = 4;
            // Fields left out of a case keep FieldDescriptor's defaults; the default case covers j
            // 0, 5, 6, 7 and 8 (nome, cidn, cart, regi, folh), loaded as stored with an empty text
            // as new value.
            switch (j) {
            // dtna: a date, new records get the empty date.
            case 1:
                f.save = SaveRule::Date;
                f.load = LoadRule::Date;
                f.newRule = NewRule::EmptyDate;
                break;
            // grau: a two-digit code kept as text, new value '01' from MATTPDEPE.
            case 2:
                f.save = SaveRule::Code2Text;
                f.load = LoadRule::CodeText;
                f.table = "MATTPDEPE";
                f.newValue = "'01'";
                break;
            // salf and pirf: numbers chosen by position in MATSIMNAO, new value 1.
            case 3:
            case 4:
                f.kind = FieldKind::Number;
                f.save = SaveRule::Position;
                f.load = LoadRule::Position;
                f.table = "MATSIMNAO";
                f.newValue = "1";
                break;
            default:
                f.load = LoadRule::AsStored;
                f.newValue = "''";
                break;
            }
            fields.push_back(std::move(f));
        }
    }
    // Each flag is a number chosen from MATSIMNAO on page 5, new value 2.
    for (int i = 0; i < 12; ++i) {
        FieldDescriptor f;
        f.position = 149 + i;
        f.shortName = kDocumentFlags[i];
        f.kind = FieldKind::Number;
        f.save = SaveRule::Position;
        f.load = LoadRule::Choice;
        f.control = "t_" + f.shortName;
        f.page = 5;
        f.table = "MATSIMNAO";
        f.newValue = "2";
        fields.push_back(std::move(f));
    }
    return fields;
}

} // namespace

// Built on the first call only; the static vector lives for the whole run, so references and
// pointers into it stay valid.
const std::vector<FieldDescriptor>& recordFields()
{
    static const std::vector<FieldDescriptor> fields = buildFields();
    return fields;
}

// Position 1 maps to index 0; at() throws std::out_of_range for 0 or anything past 160, unlike
// Record, which reads such positions as missing.
const FieldDescriptor& recordField(int position) { return recordFields().at(std::size_t(position - 1)); }

// Linear scan compared with equalsIgnoreCase; the first match wins and nullptr means no field has
// that name.
const FieldDescriptor* recordFieldByName(const std::string& shortName)
{
    for (const FieldDescriptor& f : recordFields())
        if (equalsIgnoreCase(f.shortName, shortName))
            return &f;
    return nullptr;
}

// Fields with no control are skipped, so an empty control name never matches a hidden field.
const FieldDescriptor* recordFieldByControl(const std::string& control)
{
    for (const FieldDescriptor& f : recordFields())
        if (!f.control.empty() && equalsIgnoreCase(f.control, control))
            return &f;
    return nullptr;
}

// Maps the choice p to the stored csef: 1 gives 1, 2 gives 5, 3 gives 26, and any other p,
// including 0 or a negative, gives 11.
long long derivedCsef(int p)
{
    switch (p) {
    case 1: return 1;
    case 2: return 5;
    case 3: return 26;
    default: return 11;
    }
}

// copf is 1 only for choice 1, and 2 for every other p.
long long derivedCopf(int p) { return p == 1 ? 1 : 2; }

// For choice 1 opfg repeats the admission text as given; any other p stores kZeroDateText.
std::string derivedOpfg(int p, const std::string& admissionText)
{
    return p == 1 ? admissionText : std::string(kZeroDateText);
}

} // namespace qev
