#pragma once
// Errors of the E57 library: one exception type carrying an error code, a context text and
// the place in the library that raised it.

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>

namespace e57 {

enum ErrorCode : int
{
    Success = 0,
    ErrorBadCVHeader,
    ErrorBadCVPacket,
    ErrorChildIndexOutOfBounds,
    ErrorSetTwice,
    ErrorHomogeneousViolation,
    ErrorValueNotRepresentable,
    ErrorScaledValueNotRepresentable,
    ErrorReal64TooLarge,
    ErrorExpectingNumeric,
    ErrorExpectingUString,
    ErrorInternal,
    ErrorBadXMLFormat,
    ErrorXMLParser,
    ErrorBadAPIArgument,
    ErrorFileReadOnly,
    ErrorBadChecksum,
    ErrorOpenFailed,
    ErrorCloseFailed,
    ErrorReadFailed,
    ErrorWriteFailed,
    ErrorSeekFailed,
    ErrorPathUndefined,
    ErrorBadBuffer,
    ErrorNoBufferForElement,
    ErrorBufferSizeMismatch,
    ErrorBufferDuplicatePathName,
    ErrorBadFileSignature,
    ErrorUnknownFileVersion,
    ErrorBadFileLength,
    ErrorXMLParserInit,
    ErrorDuplicateNamespacePrefix,
    ErrorDuplicateNamespaceURI,
    ErrorBadPrototype,
    ErrorBadCodecs,
    ErrorValueOutOfBounds,
    ErrorConversionRequired,
    ErrorBadPathName,
    ErrorNotImplemented,
    ErrorBadNodeDowncast,
    ErrorWriterNotOpen,
    ErrorReaderNotOpen,
    ErrorNodeUnattached,
    ErrorAlreadyHasParent,
    ErrorDifferentDestImageFile,
    ErrorImageFileNotOpen,
    ErrorBuffersNotCompatible,
    ErrorTooManyWriters,
    ErrorTooManyReaders,
    ErrorBadConfiguration,
    ErrorInvarianceViolation,
    ErrorBadBlob,
};

class E57Exception : public std::exception
{
public:
    E57Exception(ErrorCode code, std::string context, const char* srcFileName = "", int srcLineNumber = 0,
                 const char* srcFunctionName = "");

    // "<code text>" followed by the context, so that a plain what() says everything.
    const char* what() const noexcept override;

    ErrorCode errorCode() const noexcept { return m_code; }
    std::string errorStr() const;
    std::string context() const { return m_context; }
    const char* sourceFileName() const noexcept { return m_sourceFile; }
    const char* sourceFunctionName() const noexcept { return m_sourceFunction; }
    int sourceLineNumber() const noexcept { return m_sourceLine; }
    // The system's error number of a failed file operation (errno), 0 for other errors.
    int systemError() const noexcept { return m_systemError; }
    E57Exception& setSystemError(int error) noexcept
    {
        m_systemError = error;
        return *this;
    }

    // Writes a readable report; the first line is "**** Got an e57 exception: " + code text.
    // reportFileName/reportLineNumber/reportFunctionName name the place that caught it.
    void report(const char* reportFileName, int reportLineNumber, const char* reportFunctionName,
                std::ostream& os) const;

private:
    ErrorCode m_code;
    std::string m_context;
    std::string m_what;
    const char* m_sourceFile;
    const char* m_sourceFunction;
    int m_sourceLine;
    int m_systemError = 0;
};

namespace Utilities {
// Short English text of an error code.
std::string errorCodeToString(ErrorCode code) noexcept;
// Version of the ASTM standard this library implements and the library's own identification.
void getVersions(int& astmMajor, int& astmMinor, std::string& libraryId);
}  // namespace Utilities

}  // namespace e57

#define E57_THROW(code, context) \
    throw ::e57::E57Exception((code), (context), __FILE__, __LINE__, static_cast<const char*>(__func__))
// E57_THROW of a failed file operation with the system's error number.
#define E57_THROW_SYSTEM(code, context, error)                                                                  \
    throw ::e57::E57Exception((code), (context), __FILE__, __LINE__, static_cast<const char*>(__func__))      \
        .setSystemError(error)
