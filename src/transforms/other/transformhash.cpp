/*
 * Replaces the text of each cell in the chosen columns with a hexadecimal digest. The selected
 * position in the algorithm list decides how: most entries hash the cell's UTF-8 bytes directly,
 * while the HMAC entry goes through hmacMd5 with the secret parameter. The list, the choices
 * offered and HmacIndex share one numbering, so they have to change together. CellRewriteFrame
 * walks the cells and supplies the result and its text.
 */
#include "transforms/other/transformhash.h"

#include "core/numbers.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

const QString HashingName = QStringLiteral("Hashing");
const QString SecretName = QStringLiteral("Secret");

// Position of HMAC-MD5 in algorithms(). Inserting an entry before it means raising this number
// too.
const int HmacIndex = 9;
// The block length of MD5 in bytes, to which HMAC brings every key.
const int BlockSize = 64;

struct Algorithm
{
    QString name;
    QCryptographicHash::Algorithm algorithm;
};

// By selection index; index 0, "<select>", hashes nothing and HMAC-MD5 is built on MD5.
const QList<Algorithm> &algorithms()
{
    // The algorithm beside "<select>" only fills the field, as execute returns before using it.
    static const QList<Algorithm> list {{QStringLiteral("<select>"), QCryptographicHash::Md5},
                                        {QStringLiteral("SHA1"), QCryptographicHash::Sha1},
                                        {QStringLiteral("SHA-256"), QCryptographicHash::Sha256},
                                        {QStringLiteral("SHA-512"), QCryptographicHash::Sha512},
                                        {QStringLiteral("SHA3-256"), QCryptographicHash::RealSha3_256},
                                        {QStringLiteral("SHA3-512"), QCryptographicHash::RealSha3_512},
                                        {QStringLiteral("Keccak-256"), QCryptographicHash::Keccak_256},
                                        {QStringLiteral("Keccak-512"), QCryptographicHash::Keccak_512},
                                        {QStringLiteral("MD5"), QCryptographicHash::Md5},
                                        {QStringLiteral("HMAC-MD5"), QCryptographicHash::Md5}};
    return list;
}

// 128 bits from the system's generator: a secret that cannot be found by trying every value.
QString randomSecret()
{
    // Four words of 32 bits become 16 bytes, hence a secret of 32 hexadecimal digits.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QByteArray bytes;
    for (const quint32 word : words) {
        // Takes the highest byte first, so 0x01020304 adds 01, 02, 03, 04 whatever the byte order
        // of the machine.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((word >> shift) & 0xff));
    }
    return QString::fromLatin1(bytes.toHex());
}

bool isLatin1(const QString &text)
{
    // Looks at UTF-16 units. Both halves of a surrogate pair lie above 0xff, so characters outside
    // the basic plane are turned down as well; an empty text passes.
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

// Returns at most BlockSize bytes, which hmacMd5 relies on for its padding. Longer keys are
// replaced by their 16-byte MD5 digest, as HMAC prescribes.
QByteArray hmacKey(const QString &secret)
{
    // Secrets within Latin-1 keep their one byte per character; any other secret is keyed by its
    // UTF-8 bytes, so that different secrets never share a key.
    if (isLatin1(secret)) {
        if (secret.size() > BlockSize)
            return QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Md5);
        return secret.toLatin1();
    }
    const QByteArray bytes = secret.toUtf8();
    // The limit applies to bytes, not characters: 40 Cyrillic letters take 80 bytes and are
    // therefore hashed.
    return bytes.size() > BlockSize ? QCryptographicHash::hash(bytes, QCryptographicHash::Md5) : bytes;
}

} // namespace

QString hmacMd5(const QString &message, const QString &secret)
{
    QByteArray key = hmacKey(secret);
    // Fills the key with zero bytes to exactly one block, so a 16-byte key gets 48 of them. The
    // loop below reads all 64 positions.
    key.append(QByteArray(BlockSize - key.size(), '\0'));
    QByteArray innerPad(BlockSize, '\0');
    QByteArray outerPad(BlockSize, '\0');
    for (int i = 0; i < BlockSize; ++i) {
        // 0x36 and 0x5c are the inner and outer pad bytes that the HMAC standard fixes; other
        // values would give digests no other implementation reproduces.
        innerPad[i] = char(key.at(i) ^ 0x36);
        outerPad[i] = char(key.at(i) ^ 0x5c);
    }
    // The inner digest stays as 16 raw bytes, since the outer hash runs over the 64-byte pad
    // followed by those bytes. Only the final digest is turned into hexadecimal.
    const QByteArray inner = QCryptographicHash::hash(innerPad + message.toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(QCryptographicHash::hash(outerPad + inner, QCryptographicHash::Md5).toHex());
}

TransformHash::TransformHash()
    : Transform(TransformType::Hash)
{ }

QSet<QString> TransformHash::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"hashing", "sha1", "sha2", "sha3", "sha256", "sha512", "keccak", "md5", "hmac", "anonymize",
          "anonimise", "cryptographic", "pseudonymise", "pseudonymize", "masking"})
        words << QString::fromLatin1(word);
    return words;
}

void TransformHash::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    auto *columns = new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"),
                                  upstream.isEmpty() ? nullptr : upstream.first());
    columns->setDefaultColumns();
    addParameter(columns);

    QStringList choices;
    for (const Algorithm &algorithm : algorithms())
        choices.append(algorithm.name);
    auto *hashing = new Parameter(ParameterType::Selection, HashingName, QStringLiteral("Algorithm"),
                                  choices.first(), choices);
    hashing->setHighlightFirstChoice(true);
    hashing->setToolTip(QStringLiteral("Select the hashing algorithm."));
    rememberParameter(remember, hashing);
    addParameter(hashing);

    // A fresh random secret is the default each time the parameters are defined, and unlike the
    // algorithm it is not passed to rememberParameter. Equal cells hashed under different secrets
    // get different digests, so matching results across items need the same secret.
    auto *secret = new Parameter(ParameterType::Text, SecretName, QStringLiteral("Secret"), randomSecret());
    secret->setToolTip(QStringLiteral("Secret key for HMAC-MD5."));
    addParameter(secret);
}

Transform *TransformHash::clone() const
{
    return cloneParametersInto(new TransformHash);
}

Dataset TransformHash::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *hashing = parameter(HashingName);
    // Set ahead of the checks, so that the early returns below report it.
    m_resultText = QStringLiteral("No changes");
    if (!columns || !hashing)
        return Dataset();

    const int index = hashing->selectionIndex();
    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    // Covers the "<select>" entry, a missing selection and an index past the list, which would
    // otherwise reach algorithms().at().
    if (index <= 0 || index >= algorithms().size() || !frame.hasColumns())
        return frame.result();

    const QCryptographicHash::Algorithm algorithm = algorithms().at(index).algorithm;
    const Parameter *secretParameter = parameter(SecretName);
    const QString secret = secretParameter ? secretParameter->stringValue() : QString();
    // Each digest depends on its own cell only, so a large table's rows are shared out to threads.
    frame.rewriteRows(
        [&](const QString &text, RowIndex, ColumnIndex) {
            // Has to come before the plain hash: the list gives MD5 for this entry, so falling
            // through would produce a digest without the secret.
            if (index == HmacIndex)
                return secretParameter ? hmacMd5(text, secret) : QString();
            return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), algorithm).toHex());
        },
        true);
    m_resultText = frame.resultText();
    return frame.result();
}

QString TransformHash::description() const
{
    return QStringLiteral("Perform a one-way hashing.");
}

QList<QPair<QString, bool>> TransformHash::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states;
    // The secret can be edited only while HMAC-MD5 is selected, the one choice that reads it.
    if (const Parameter *hashing = parameter(HashingName))
        states.append({SecretName, hashing->selectionIndex() == HmacIndex});
    return states;
}
