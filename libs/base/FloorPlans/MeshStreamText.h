#pragma once
// Meshes inside the floor-plan JSON: the mesh library's OM stream (vertices, faces and every
// persistent property with its name) as base64 text.

#include "Geometry/MeshTypes.h"

#include <QString>
#include <QStringView>

#include <string>

class QJsonValue;

namespace Xol {

// Largest decoded mesh stream that is read (bytes); larger text fails the read unseen.
inline constexpr qsizetype kMaxMeshStreamBytes = qsizetype(1) << 30;

// Sets *why (when given) to text; returns false, for the readers' failure paths.
bool report_failure(QString* why, const QString& text);

// Standard base64 with padding, written straight into the text (one pass, one allocation).
QString mesh_base64_encode(const std::string& bytes);
// Strict base64: only the standard alphabet, '=' only as the last one or two characters of a
// text whose length is a multiple of four (missing padding is accepted). False on anything else.
bool mesh_base64_decode(QStringView text, std::string& bytes);

// Base64 text of the mesh's OM stream; empty when the mesh library cannot write it.
QString mesh_to_base64(const TriMeshd& mesh);

// Reads the base64 OM stream in value into mesh, whose persistent properties of the same names
// are restored. The stream is decoded and checked whole first; on any failure (not a string,
// not base64, larger than kMaxMeshStreamBytes, a damaged stream, out of memory) the mesh is
// left as it was (an empty mesh stays empty, though it may have gained empty properties named
// in the stream), why says what is wrong and false is returned.
bool mesh_from_base64(const QJsonValue& value, TriMeshd& mesh, QString* why = nullptr);

}  // namespace Xol
