/*
 * Turns an error code, a context and a source position into an exception whose message is ready
 * before it is thrown. The constructor builds the full text once through errorCodeToString, and
 * what() merely hands it out. errorStr() and report() look the code up again instead, because they
 * need its text without the context attached. The single table in errorCodeToString therefore
 * feeds all three outputs, and a change of wording there shows up in each of them.
 */
#include "e57/E57Exception.h"

#include <ostream>

namespace e57 {

// The file and function names are kept as bare pointers, not copied, so they must outlive the
// exception and its copies. E57_THROW meets this by passing __FILE__ and __func__, which have
// static storage; a temporary string's c_str() would dangle. Null becomes "", which lets report()
// stream both members without a check, since streaming a null char pointer is undefined.
E57Exception::E57Exception(ErrorCode code, std::string context, const char* srcFileName, int srcLineNumber,
                           const char* srcFunctionName)
    : m_code(code), m_context(std::move(context)), m_sourceFile(srcFileName ? srcFileName : ""),
      m_sourceFunction(srcFunctionName ? srcFunctionName : ""), m_sourceLine(srcLineNumber)
{
    // Reads m_context and not the parameter, which was moved from above. ErrorBadBuffer with
    // context "x" gives "a buffer is not valid (ErrorBadBuffer): x"; an empty context leaves out
    // the colon as well.
    m_what = Utilities::errorCodeToString(code);
    if (!m_context.empty()) m_what += ": " + m_context;
}

// The pointer refers to m_what, so it is valid only while this exception object lives; copy the
// text to keep it longer.
const char* E57Exception::what() const noexcept { return m_what.c_str(); }

// Gives the code's text alone, for callers that show context() separately.
std::string E57Exception::errorStr() const { return Utilities::errorCodeToString(m_code); }

// Prints where the error was raised and then, if known, where it was caught. The number from
// systemError() is not part of the output, so a caller who wants it must print it separately.
void E57Exception::report(const char* reportFileName, int reportLineNumber, const char* reportFunctionName,
                          std::ostream& os) const
{
    // Uses the code's text and not m_what, because the context gets its own line below. Each endl
    // also flushes, so the lines already written are not lost in the stream's buffer if the
    // program ends soon after.
    os << "**** Got an e57 exception: " << Utilities::errorCodeToString(m_code) << std::endl;
    os << "  Debug info: " << std::endl;
    os << "    context: " << m_context << std::endl;
    os << "    sourceFunctionName: " << m_sourceFunction << std::endl;
    // Printed even when the position is unknown: with the constructor's defaults the name is empty
    // and the number is 0.
    os << "    sourceFileName: " << m_sourceFile << " line " << m_sourceLine << std::endl;
    // The catching place is optional. Null and "" both drop the line, and the null test has to
    // come first because the second test dereferences the pointer.
    if (reportFunctionName && *reportFunctionName)
        os << "    reportFunctionName: " << reportFunctionName << std::endl;
    // The line number depends on the file name: without a name it is not printed, whatever its
    // value.
    if (reportFileName && *reportFileName)
        os << "    reportFileName: " << reportFileName << " line " << reportLineNumber << std::endl;
}

namespace Utilities {

// Each known code's text ends with its enumerator name in brackets, so a logged message can be
// searched for in the sources. A new ErrorCode needs a case here, or its message falls through to
// the numeric form at the end.
std::string errorCodeToString(ErrorCode code) noexcept
{
    // There is no default label, which lets compilers warn about an enumerator that has no case.
    switch (code) {
    case Success: return "operation was successful (Success)";
    case ErrorBadCVHeader: return "a compressed vector section header is bad (ErrorBadCVHeader)";
    case ErrorBadCVPacket: return "a compressed vector packet is bad (ErrorBadCVPacket)";
    case ErrorChildIndexOutOfBounds: return "a child index is out of range (ErrorChildIndexOutOfBounds)";
    case ErrorSetTwice: return "an element was set twice (ErrorSetTwice)";
    case ErrorHomogeneousViolation: return "a homogeneous vector got a child of another kind (ErrorHomogeneousViolation)";
    case ErrorValueNotRepresentable: return "a value does not fit the buffer's element type (ErrorValueNotRepresentable)";
    case ErrorScaledValueNotRepresentable: return "a scaled value does not fit the buffer's element type (ErrorScaledValueNotRepresentable)";
    case ErrorReal64TooLarge: return "a double value is too large for single precision (ErrorReal64TooLarge)";
    case ErrorExpectingNumeric: return "a numeric buffer was expected (ErrorExpectingNumeric)";
    case ErrorExpectingUString: return "a string buffer was expected (ErrorExpectingUString)";
    case ErrorInternal: return "an internal error of the E57 library (ErrorInternal)";
    case ErrorBadXMLFormat: return "the XML section is not a valid E57 element tree (ErrorBadXMLFormat)";
    case ErrorXMLParser: return "the XML parser failed (ErrorXMLParser)";
    case ErrorBadAPIArgument: return "an argument is not valid (ErrorBadAPIArgument)";
    case ErrorFileReadOnly: return "the file is open read-only (ErrorFileReadOnly)";
    case ErrorBadChecksum: return "a page of the file failed its checksum (ErrorBadChecksum)";
    case ErrorOpenFailed: return "the file could not be opened (ErrorOpenFailed)";
    case ErrorCloseFailed: return "the file could not be closed (ErrorCloseFailed)";
    case ErrorReadFailed: return "reading the file failed (ErrorReadFailed)";
    case ErrorWriteFailed: return "writing the file failed (ErrorWriteFailed)";
    case ErrorSeekFailed: return "seeking in the file failed (ErrorSeekFailed)";
    case ErrorPathUndefined: return "no element has this path (ErrorPathUndefined)";
    case ErrorBadBuffer: return "a buffer is not valid (ErrorBadBuffer)";
    case ErrorNoBufferForElement: return "no buffer was given for a field (ErrorNoBufferForElement)";
    case ErrorBufferSizeMismatch: return "the buffers have different capacities (ErrorBufferSizeMismatch)";
    case ErrorBufferDuplicatePathName: return "two buffers name the same field (ErrorBufferDuplicatePathName)";
    case ErrorBadFileSignature: return "the file is not an E57 file (ErrorBadFileSignature)";
    case ErrorUnknownFileVersion: return "the file's E57 version is not supported (ErrorUnknownFileVersion)";
    case ErrorBadFileLength: return "the file length is not valid (ErrorBadFileLength)";
    case ErrorXMLParserInit: return "the XML parser could not be initialised (ErrorXMLParserInit)";
    case ErrorDuplicateNamespacePrefix: return "a namespace prefix is declared twice (ErrorDuplicateNamespacePrefix)";
    case ErrorDuplicateNamespaceURI: return "a namespace URI is declared twice (ErrorDuplicateNamespaceURI)";
    case ErrorBadPrototype: return "the prototype of a compressed vector is not supported (ErrorBadPrototype)";
    case ErrorBadCodecs: return "the codecs of a compressed vector are not supported (ErrorBadCodecs)";
    case ErrorValueOutOfBounds: return "a value lies outside its declared bounds (ErrorValueOutOfBounds)";
    case ErrorConversionRequired: return "the buffer type needs conversion, which was not allowed (ErrorConversionRequired)";
    case ErrorBadPathName: return "a path name is not valid (ErrorBadPathName)";
    case ErrorNotImplemented: return "this is not supported (ErrorNotImplemented)";
    case ErrorBadNodeDowncast: return "the element is of another kind (ErrorBadNodeDowncast)";
    case ErrorWriterNotOpen: return "the writer is not open (ErrorWriterNotOpen)";
    case ErrorReaderNotOpen: return "the reader is not open (ErrorReaderNotOpen)";
    case ErrorNodeUnattached: return "the element is not attached to the file's tree (ErrorNodeUnattached)";
    case ErrorAlreadyHasParent: return "the element already has a parent (ErrorAlreadyHasParent)";
    case ErrorDifferentDestImageFile: return "the element belongs to another file (ErrorDifferentDestImageFile)";
    case ErrorImageFileNotOpen: return "the file is not open (ErrorImageFileNotOpen)";
    case ErrorBuffersNotCompatible: return "the buffers are not compatible (ErrorBuffersNotCompatible)";
    case ErrorTooManyWriters: return "too many writers are open (ErrorTooManyWriters)";
    case ErrorTooManyReaders: return "too many readers are open (ErrorTooManyReaders)";
    case ErrorBadConfiguration: return "bad configuration (ErrorBadConfiguration)";
    case ErrorInvarianceViolation: return "an internal consistency check failed (ErrorInvarianceViolation)";
    case ErrorBadBlob: return "a blob section is bad (ErrorBadBlob)";
    }
    // Reached for values outside the enumerators, which a cast can produce because ErrorCode has
    // int as its fixed underlying type: 99 gives "unknown error code 99".
    return "unknown error code " + std::to_string(static_cast<int>(code));
}

void getVersions(int& astmMajor, int& astmMinor, std::string& libraryId)
{
    // Major 1 and minor 0 match the "v1.0" that ends kE57StandardUri, so the two should stay in
    // step.
    astmMajor = 1;
    astmMinor = 0;
    libraryId = "Tessarel-E57-1.0";
}

}  // namespace Utilities
}  // namespace e57
