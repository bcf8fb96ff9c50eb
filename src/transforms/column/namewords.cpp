/*
 * Cuts a name into words and tells whether a word is a title, a suffix or a surname particle.
 * nameWords splits at ASCII white space and commas, and the three tests then look up single words
 * in fixed sets. Each set is built from its table at first use and shared from then on as a
 * constant. The tests bring a word to the lower-case form of the tables, but each treats full
 * stops in its own way, so a table entry has to be written in the form its own test produces. They
 * look at the word alone and know nothing of its position in the name.
 */
#include "transforms/column/namewords.h"

namespace {

// The table's length is deduced from the array, so entries can be added without a count to keep in
// step. A word listed twice is simply held once.
template<size_t N>
QSet<QString> wordSet(const char *const (&words)[N])
{
    QSet<QString> set;
    set.reserve(int(N));
    // The literals are read as UTF-8 because some entries have accented letters, such as "doña"
    // and "maître"; this file must be compiled with its strings in that encoding or those entries
    // would never match.
    for (const char *word : words)
        set.insert(QString::fromUtf8(word));
    return set;
}

// What the expression matches: without Unicode properties its \s is the ASCII white space.
bool cutsNameWords(char16_t unit)
{
    // The range from tab to carriage return takes in line feed, vertical tab and form feed. Other
    // spaces, such as the no-break space, do not cut and stay inside the word. This test has to
    // agree with the pattern in nameWordExpression, since nameWords uses one or the other
    // depending on the text, so change both together.
    return unit == u' ' || unit == u',' || (unit >= u'\t' && unit <= u'\r');
}

// Whether text holds a surrogate that is not half of a pair, where the expression matches nothing.
bool hasLoneSurrogate(const QString &text)
{
    const QChar *units = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        if (!units[i].isSurrogate())
            continue;
        // The order of the checks matters: a low surrogate met here has no high one before it, and
        // the end of the text is tested before the next unit is read. A high surrogate as the last
        // unit is therefore lone.
        if (!units[i].isHighSurrogate() || i + 1 == size || !units[i + 1].isLowSurrogate())
            return true;
        // Steps over the low half of a good pair, which would otherwise be met on its own in the
        // next round and be taken for a lone one.
        ++i;
    }
    return false;
}

} // namespace

// The reference belongs to the calling thread and lasts as long as that thread does, so it should
// be used there and not handed to another one.
const QRegularExpression &nameWordExpression()
{
    // One a thread: a shared expression takes a lock at every match.
    static thread_local const QRegularExpression expression(QStringLiteral("[\\s,]+"));
    return expression;
}

// Returns the words in their order in the text, with case and full stops untouched. Runs of
// separators, and separators at either end, give no empty words, and an empty text gives an empty
// list. A text with a lone surrogate goes to the expression, so that it is split just as the
// expression would split it.
QStringList nameWords(const QString &text)
{
    // Cut by hand: rows are cut on several threads, which would all wait on the one expression.
    if (hasLoneSurrogate(text))
        return text.split(nameWordExpression(), Qt::SkipEmptyParts);
    QStringList words;
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    const int size = text.size();
    int start = 0;
    // The loop runs one step past the last unit so that the end of the text closes the last word
    // as a separator would; the test of i against size keeps that step from reading a unit.
    for (int i = 0; i <= size; ++i) {
        if (i < size && !cutsNameWords(units[i]))
            continue;
        // For "de,  la" the comma at 2 closes "de", the two spaces find i equal to start and add
        // nothing, and the end at 7 closes "la", which started at 5.
        if (i > start)
            words.append(text.mid(start, i - start));
        start = i + 1;
    }
    return words;
}

// Entries are lower case and have no final full stop, because isHonorific removes one before it
// looks. Full stops inside a word stay, hence "sig.na" and "sig.ra".
const QSet<QString> &honorificWords()
{
    // Titles of several words are listed word by word, as nameWords never yields a word with a
    // space in it: "Rear Admiral" is found as "rear" and "admiral". An entry with a space or comma
    // would match none of its words. A hyphen does not cut, so "vice-chancellor" needs an entry of
    // its own besides "vice" and "chancellor".
    static const char *const words[] = {"admiral",
                                        "air",
                                        "airman",
                                        "alderman",
                                        "ambassador",
                                        "archbishop",
                                        "archchancellor",
                                        "archdeacon",
                                        "archduke",
                                        "assistant",
                                        "associate",
                                        "baron",
                                        "baroness",
                                        "baronet",
                                        "bishop",
                                        "brig",
                                        "brigadier",
                                        "brother",
                                        "canon",
                                        "capt",
                                        "captain",
                                        "cardinal",
                                        "chairman",
                                        "chairwoman",
                                        "chancellor",
                                        "chaplain",
                                        "chief",
                                        "cllr",
                                        "col",
                                        "colonel",
                                        "commander",
                                        "commissioner",
                                        "commodore",
                                        "constable",
                                        "consul",
                                        "corporal",
                                        "councillor",
                                        "count",
                                        "countess",
                                        "cpl",
                                        "dame",
                                        "deputy",
                                        "director",
                                        "distinguished",
                                        "docteur",
                                        "doctor",
                                        "doktor",
                                        "don",
                                        "doña",
                                        "dr",
                                        "duchess",
                                        "duke",
                                        "earl",
                                        "excellency",
                                        "father",
                                        "first",
                                        "fr",
                                        "frau",
                                        "frl",
                                        "fru",
                                        "fräulein",
                                        "gen",
                                        "general",
                                        "governor",
                                        "grand",
                                        "headmaster",
                                        "headmistress",
                                        "her",
                                        "herr",
                                        "highness",
                                        "his",
                                        "holiness",
                                        "hon",
                                        "honour",
                                        "honourable",
                                        "hr",
                                        "inspector",
                                        "judge",
                                        "justice",
                                        "lady",
                                        "ladyship",
                                        "learned",
                                        "lieutenant",
                                        "lt",
                                        "lord",
                                        "lordship",
                                        "madam",
                                        "madame",
                                        "mademoiselle",
                                        "maj",
                                        "major",
                                        "marchioness",
                                        "marquess",
                                        "marquis",
                                        "marshal",
                                        "marshall",
                                        "master",
                                        "mayor",
                                        "maître",
                                        "meneer",
                                        "mevrouw",
                                        "minister",
                                        "miss",
                                        "mlle",
                                        "mme",
                                        "mons",
                                        "monsieur",
                                        "monsignor",
                                        "most",
                                        "mr",
                                        "mrs",
                                        "ms",
                                        "msgr",
                                        "officer",
                                        "pastor",
                                        "pope",
                                        "president",
                                        "prince",
                                        "princess",
                                        "private",
                                        "privy",
                                        "prof",
                                        "professor",
                                        "provincial",
                                        "provost",
                                        "pvt",
                                        "rabbi",
                                        "rear",
                                        "rector",
                                        "rev",
                                        "reverend",
                                        "right",
                                        "royal",
                                        "second",
                                        "senator",
                                        "senhor",
                                        "senhora",
                                        "senior",
                                        "sergeant",
                                        "señor",
                                        "señora",
                                        "señorita",
                                        "sgt",
                                        "sheikh",
                                        "sheriff",
                                        "sig",
                                        "sig.na",
                                        "sig.ra",
                                        "signor",
                                        "signora",
                                        "signorina",
                                        "sir",
                                        "sister",
                                        "sr",
                                        "sra",
                                        "srita",
                                        "superintendant",
                                        "superintendent",
                                        "the",
                                        "vice",
                                        "vice-chancellor",
                                        "visc",
                                        "viscount",
                                        "viscountess",
                                        "warden",
                                        "warrant",
                                        "yeoman",
                                        "your"};
    // A local static is initialised once even when several threads arrive together, and the set is
    // not changed after that, so rows worked on in parallel can read it without a lock.
    static const QSet<QString> set = wordSet(words);
    return set;
}

// Entries must hold no full stops at all, since isNameSuffix removes every one from the word
// before the lookup; an entry such as "ph.d" could never be found.
const QSet<QString> &nameSuffixWords()
{
    // Brackets are not removed by the test, which is why "hons" and "(hons)" are both listed. Some
    // entries, such as "lt" and "ms", are among the honorifics as well, so a caller has to decide
    // by the position of the word which of the two it is.
    static const char *const words[]
        = {"adc",   "ae",   "afc",   "afm",  "am",    "aprn",    "ara",  "arrc", "ba",   "bart",   "bem",
           "beng",  "bsc",  "bt",    "cb",   "cbe",   "cchem",   "cd",   "ceng", "cfa",  "cgm",    "ch",
           "cie",   "cisa", "cissp", "citp", "cmath", "cma",     "cmg",  "cpa",  "cpm",  "csi",    "cvo",
           "dbe",   "dcb",  "dcm",   "dcmg", "dcvo",  "dd",      "dfc",  "dfm",  "dip",  "dl",     "dnp",
           "dphil", "dsc",  "dsm",   "dso",  "ed",    "engtech", "erd",  "esq",  "facs", "fbcs",   "fca",
           "fiee",  "fima", "fras",  "frcp", "frcs",  "frgs",    "frs",  "frsa", "frsl", "fsa",    "gbe",
           "gc",    "gcb",  "gcie",  "gcmg", "gcsi",  "gcvo",    "gm",   "grad", "hons", "(hons)", "i",
           "idsm",  "ieng", "ii",    "iii",  "iom",   "iso",     "iv",   "ix",   "jp",   "jr",     "kbe",
           "kc",    "kcb",  "kcie",  "kcmg", "kcsg",  "kcsi",    "kcvo", "kg",   "kp",   "kt",     "lg",
           "lt",    "lvo",  "ma",    "mba",  "mbcs",  "mbe",     "mc",   "mch",  "md",   "mep",    "miee",
           "mima",  "mla",  "mm",    "mp",   "mrcp",  "mrcs",    "ms",   "msc",  "msm",  "msp",    "mvo",
           "mw",    "np",   "obe",   "obi",  "om",    "pc",      "pe",   "phd",  "pmp",  "ppra",   "pra",
           "qc",    "qfsm", "qgm",   "qhc",  "qhds",  "qhns",    "qhp",  "qhs",  "qpm",  "ra",     "raf",
           "rafvr", "rapc", "rd",    "re",   "rm",    "rmr",     "rn",   "rnr",  "rrc",  "sgm",    "sj",
           "snr",   "td",   "v",     "vc",   "vd",    "vi",      "vii",  "viii", "vrd",  "ws",     "x"};
    static const QSet<QString> set = wordSet(words);
    return set;
}

// Particles of more than one word are met one at a time: "van der" passes as "van" and then "der",
// both of which are listed.
const QSet<QString> &surnameParticleWords()
{
    static const char *const words[] = {"auf", "da", "de", "del", "della", "dem", "den", "der",
                                        "di",  "du", "la", "le",  "ter",   "van", "von"};
    static const QSet<QString> set = wordSet(words);
    return set;
}

// Takes one word as nameWords gives it. "Dr." and "DR" both become "dr" and are found, while
// "Sig.na." loses only its last full stop and is found as "sig.na".
bool isHonorific(const QString &word)
{
    QString key = word;
    // Just one full stop is dropped, so "Dr.." is left as "dr." and is not found. A word that is
    // only a full stop becomes empty, which is not in the table.
    if (key.endsWith(QLatin1Char('.')))
        key.chop(1);
    return honorificWords().contains(key.toLower());
}

// All full stops go, not only the last, so that "Ph.D." and "PhD" both become "phd". Short words
// can match by chance: "Ed" is found as "ed", and an initial "V." as the numeral "v". The answer
// is therefore worth using only for words where a suffix may stand.
bool isNameSuffix(const QString &word)
{
    return nameSuffixWords().contains(word.toLower().remove(QLatin1Char('.')));
}

// Upper and lower case count the same, so "Van" and "van" both match. Full stops are kept here,
// unlike in the other two tests, and "van." does not match.
bool isSurnameParticle(const QString &word)
{
    return surnameParticleWords().contains(word.toLower());
}
