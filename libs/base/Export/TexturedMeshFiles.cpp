/*
 * Saves and loads lists of textured meshes, either as numbered OM and JPEG pairs or as one OBJ
 * file with an MTL file and PNG textures. export_textured_meshes() picks the layout; for OBJ it
 * obtains the texture paths from write_obj_with_mtl() or texture_file_name(), which build them
 * alike, and then saves the images under them. The text files are collected by TexturedObjText,
 * which remembers failed writes so that the commit can depend on them. load_textured_meshes()
 * reads only the numbered layout, counting up from 0 until a mesh file is absent.
 */
#include "Export/TexturedMeshFiles.h"

#include "Geometry/Matrix4x4.h"
#include "File/FileTools.h"
#include "Geometry/OmBodyCheck.h"
#include "Utils/Logger.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <charconv>
#include <iostream>
#include <sstream>
#include <string>

namespace Xol {

namespace {

// Text of one OBJ or MTL file, flushed to the device in large chunks.
class TexturedObjText
{
public:
    // The extra room beyond a chunk lets the line that crosses the limit fit, in the usual case,
    // without the buffer growing. The file is held by reference and must outlive this object.
    explicit TexturedObjText(QFileDevice& file) : m_file(file) { m_text.reserve(kChunk + 256); }
    ~TexturedObjText() { flush(); }

    TexturedObjText& operator<<(const char* text)
    {
        m_text.append(text);
        return *this;
    }
    TexturedObjText& operator<<(const QString& text)
    {
        m_text.append(text.toStdString());
        return *this;
    }
    TexturedObjText& operator<<(char c)
    {
        m_text.push_back(c);
        return *this;
    }
    // Integer in decimal.
    void integer(long long value)
    {
        // A 64-bit integer needs at most 20 characters with its sign. to_chars writes no
        // terminating zero, hence the append up to result.ptr here and below.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        m_text.append(buffer, result.ptr);
    }
    // Fixed notation with six decimals ("%.6f").
    void fixed6(double value)
    {
        // Large enough for the biggest double: 309 digits before the point, plus sign, point and
        // six decimals make 317 characters.
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
        m_text.append(buffer, result.ptr);
    }
    // The stream's default notation: up to six significant digits, shortest ("%.6g").
    void general6(double value)
    {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
        m_text.append(buffer, result.ptr);
    }
    // The size is checked only here, so a flush in mid-text happens at a line end. Text added
    // without end_line() waits for flush() or the destructor.
    void end_line()
    {
        m_text.push_back('\n');
        if (m_text.size() >= kChunk)
            flush();
    }
    void flush()
    {
        // A short write counts as a failure. The flag is never set back to true, so one lost chunk
        // marks the whole file incomplete even if later writes succeed.
        if (!m_text.empty() && m_file.write(m_text.data(), qint64(m_text.size())) != qint64(m_text.size()))
            m_complete = false;
        m_text.clear();
    }
    // Every write so far reached the file whole.
    bool complete() const { return m_complete; }

private:
    static constexpr size_t kChunk = 1 << 20;
    QFileDevice& m_file;
    std::string m_text;
    bool m_complete = true;
};

QString textured_mesh_number(int n)
{
    // Four is a minimum width: 7 gives "0007", while 12345 keeps its five digits.
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

QString textured_image_file(const QString& folder, const QString& prefix, int n)
{
    return folder + QLatin1Char('/') + numbered_name(prefix, n) + QStringLiteral(".jpg");
}

// The mesh encoded in memory (the mesh library does not tell a write that failed part-way),
// then written beside the target and renamed into place.
bool write_textured_om(const TriMeshd& mesh, const QString& path)
{
    OpenMesh::IO::Options options;
    // Texture coordinates are requested only from a mesh that has them; a mesh without them is
    // still written.
    if (mesh.has_vertex_texcoords2D())
        options += OpenMesh::IO::Options::VertexTexCoord;
    std::ostringstream buffer(std::ios::out | std::ios::binary);
    if (!OpenMesh::IO::write_mesh(mesh, buffer, ".om", options) || !buffer)
        return false;
    return write_bytes_replacing(path, buffer.str());
}

bool save_texture(const QImage& image, const QString& path, const char* format)
{
    QSaveFile file(path);
    if (!open_save_file(file))
        return false;
    // The encoder's result goes into the commit, so that a picture that failed to encode, such as
    // a null image, is not treated as complete.
    const bool encoded = image.save(&file, format);
    return commit_save_file(file, encoded);
}

// Opened beside its target, which it replaces at commit only when complete.
bool open_text_for_writing(QSaveFile& file)
{
    if (open_save_file(file, QIODevice::WriteOnly | QIODevice::Text))
        return true;
    LOG_ERROR("Could not open file: {}", file.fileName().toStdString());
    return false;
}

// OBJ indices run through the whole file from 1, so offset is the index of this mesh's first
// vertex. If an earlier mesh had 4 vertices, offset is 5 and a corner at vertex 2 is written as
// "7/7".
void write_obj_block(TexturedObjText& obj, const TriMeshd& mesh, const QString& material, long long offset)
{
    obj << "o " << material;
    obj.end_line();
    // Deleted vertices are included on purpose: a face refers to a vertex by its idx(), so
    // skipping one would shift the indices of those behind it.
    for (const auto vh : mesh.all_vertices()) {
        const auto& p = mesh.point(vh);
        obj << "v ";
        obj.fixed6(p[0]);
        obj << ' ';
        obj.fixed6(p[1]);
        obj << ' ';
        obj.fixed6(p[2]);
        obj.end_line();
    }
    const bool hasTexcoords = mesh.has_vertex_texcoords2D();
    for (const auto vh : mesh.all_vertices()) {
        // A mesh without texture coordinates gets 0 0 for each vertex. The "vt" lines must match
        // the "v" lines in number, as a face uses one index for both.
        const TriMeshd::TexCoord2D t = hasTexcoords ? mesh.texcoord2D(vh) : TriMeshd::TexCoord2D(0, 0);
        obj << "vt ";
        obj.general6(double(t[0]));
        obj << ' ';
        obj.general6(double(t[1]));
        obj.end_line();
    }
    obj << "usemtl " << material;
    obj.end_line();
    for (const auto fh : mesh.faces()) {
        // Starts at the face's halfedge and follows the next two, which keeps the corner order and
        // thus the orientation of the triangle.
        auto h = mesh.halfedge_handle(fh);
        obj << 'f';
        for (int k = 0; k < 3; ++k) {
            const long long index = mesh.to_vertex_handle(h).idx() + offset;
            obj << ' ';
            obj.integer(index);
            obj << '/';
            obj.integer(index);
            h = mesh.next_halfedge_handle(h);
        }
        obj.end_line();
    }
}

void write_mtl_block(TexturedObjText& mtl, const QString& material, const QString& textureName)
{
    mtl << "newmtl " << material << '\n'
        << "Ns 0.000000\n"
        << "Ka 1.000000 1.000000 1.000000\n"
        << "Kd 1.000000 1.000000 1.000000\n"
        << "Ks 0.000000 0.000000 0.000000\n"
        << "Ke 0.000000 0.000000 0.000000\n"
        << "Ni 1.000000\n"
        << "d 1.000000\n"
        << "illum 2\n"
        << "map_Kd " << textureName << '\n';
    // The last entry already ended its line, so this adds the blank line between materials and
    // gives the buffer its chance to flush.
    mtl.end_line();
}

QString material_name(const QString& base, int i)
{
    return base + QStringLiteral("_tex") + textured_mesh_number(i);
}

}  // namespace

QString numbered_name(const QString& prefix, int n)
{
    return prefix + textured_mesh_number(n);
}

QString numbered_file_name(const QString& folder, const QString& prefix, int n)
{
    return folder + QLatin1Char('/') + numbered_name(prefix, n) + QStringLiteral(".om");
}

QString sanitized_material_base(const QString& completeBaseName)
{
    // Blanks are replaced before the removal, which would otherwise delete them: "My house (v2)"
    // becomes "My_house_v2".
    static const QRegularExpression disallowed(QStringLiteral("[^a-zA-Z0-9_-]"));
    QString base = completeBaseName;
    base.replace(QLatin1Char(' '), QLatin1Char('_'));
    base.remove(disallowed);
    return base.isEmpty() ? QStringLiteral("default_material") : base;
}

void texture_file_name(const std::vector<const TexturedMesh*>& meshes, const QString& objPath,
                       QStringList& texturePaths, const QString& extension)
{
    texturePaths.clear();
    const QFileInfo info(objPath);
    const QString base = sanitized_material_base(info.completeBaseName());
    // Only the number of entries matters; the pointers are not followed, so null entries get a
    // path as well.
    for (size_t i = 0; i < meshes.size(); ++i)
        texturePaths.push_back(info.absolutePath() + QLatin1Char('/') + material_name(base, int(i)) + QLatin1Char('.') +
                               extension);
}

bool write_obj_with_mtl(const std::vector<const TexturedMesh*>& meshes, const QString& objPath,
                        QStringList& texturePaths, const QString& extension)
{
    const QFileInfo info(objPath);
    const QString folder = info.absolutePath();
    const QString base = sanitized_material_base(info.completeBaseName());
    const QString mtlName = base + QStringLiteral(".mtl");

    QSaveFile objFile(folder + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".obj"));
    if (!open_text_for_writing(objFile))
        return false;
    // Declared after its file and therefore destroyed before it, so the destructor's flush still
    // has a device to write to. An early return leaves the file uncommitted, and an existing
    // target stays as it was.
    TexturedObjText obj(objFile);
    obj << "mtllib " << mtlName;
    obj.end_line();
    obj.flush();

    QSaveFile mtlFile(folder + QLatin1Char('/') + mtlName);
    if (!open_text_for_writing(mtlFile))
        return false;
    TexturedObjText mtl(mtlFile);

    texturePaths.clear();
    long long offset = 1;
    // A null entry still gets a material and a path, which keeps texturePaths[i] in step with
    // meshes[i]. It writes no geometry, so the offset does not move.
    for (size_t i = 0; i < meshes.size(); ++i) {
        const QString material = material_name(base, int(i));
        const QString textureName = material + QLatin1Char('.') + extension;
        texturePaths.push_back(folder + QLatin1Char('/') + textureName);
        write_mtl_block(mtl, material, textureName);
        if (meshes[i]) {
            write_obj_block(obj, meshes[i]->mesh, material, offset);
            offset += static_cast<long long>(meshes[i]->mesh.n_vertices());
        }
    }
    // Both buffers must be flushed before the commits, since complete() covers only what has been
    // handed to the file. The MTL file is committed only once the OBJ file has been.
    mtl.flush();
    obj.flush();
    return commit_save_file(objFile, obj.complete()) && commit_save_file(mtlFile, mtl.complete());
}

bool export_textured_meshes(const std::vector<TexturedMesh>& list, const QString& folder, const QString& prefix,
                            const TexturedMeshExportOptions& options)
{
    if (options.format == 0) {
        for (size_t j = 0; j < list.size(); ++j) {
            if (options.write_geometry && !write_textured_om(list[j].mesh, numbered_file_name(folder, prefix, int(j))))
                return false;
            if (options.write_textures &&
                !save_texture(list[j].texture, textured_image_file(folder, prefix, int(j)), "JPG"))
                return false;
        }
        return true;
    }
    if (options.format != 1)
        return true;

    std::vector<const TexturedMesh*> meshes;
    meshes.reserve(list.size());
    for (const TexturedMesh& mesh : list)
        meshes.push_back(&mesh);
    const QString objPath = folder + QLatin1Char('/') + prefix + QStringLiteral(".obj");
    const QString extension = QStringLiteral("png");
    QStringList texturePaths;
    if (options.write_geometry) {
        if (!write_obj_with_mtl(meshes, objPath, texturePaths, extension))
            return false;
    } else {
        // The paths are needed even without geometry, because the textures below are saved under
        // them and must fit an MTL file written by another call.
        texture_file_name(meshes, objPath, texturePaths, extension);
    }
    if (options.write_textures)
        for (size_t i = 0; i < list.size(); ++i)
            if (!save_texture(list[i].texture, texturePaths[int(i)], "PNG"))
                return false;
    return true;
}

bool load_textured_meshes(std::vector<TexturedMesh>& list, const QString& folder, const QString& prefix)
{
    // A gap in the numbering ends the list: with 0000, 0001 and 0003 present, two meshes are
    // loaded. Number 0 skips the existence test, so an absent first file reaches the read below
    // and fails.
    for (int n = 0;; ++n) {
        const QString meshPath = numbered_file_name(folder, prefix, n);
        if (n > 0 && !QFileInfo::exists(meshPath))
            return true;
        TexturedMesh item;
        // The property has to exist on the mesh before reading, or the library has nowhere to
        // store the texture coordinates.
        item.mesh.request_vertex_texcoords2D();
        item.mesh.clear();
        OpenMesh::IO::Options options = OpenMesh::IO::Options::VertexTexCoord;
        // The file is checked whole before the mesh library builds anything from it.
        std::string body, why;
        if (!read_checked_om_file(QFile::encodeName(meshPath).toStdString(), item.mesh, body, why)) {
            // An absent file returns false without a log entry; the message is kept for a file
            // that exists but was rejected.
            if (QFileInfo::exists(meshPath))
                LOG_ERROR("Damaged mesh file: {}: {}", why, meshPath.toStdString());
            return false;
        }
        std::istringstream stream(std::move(body), std::ios::binary);
        if (!OpenMesh::IO::read_mesh(item.mesh, stream, ".om", options, true))
            return false;
        item.mesh.update_normals();
        if (!item.texture.load(textured_image_file(folder, prefix, n)))
            return false;
        // Reached only when both mesh and texture were read, so the list never receives a
        // half-loaded item.
        list.push_back(std::move(item));
    }
}

void transform_textured_meshes(std::vector<TexturedMesh>& list, const Matrix4x4& m)
{
    for (TexturedMesh& item : list) {
        TriMeshd& mesh = item.mesh;
        for (const auto vh : mesh.vertices()) {
            const auto& p = mesh.point(vh);
            const double x = p[0], y = p[1], z = p[2];
            // The fourth column is the translation: with an otherwise identity matrix and m(0, 3)
            // = 10, x = 2 moves to 12.
            mesh.set_point(vh, TriMeshd::Point(m(0, 0) * x + m(0, 1) * y + m(0, 2) * z + m(0, 3),
                                               m(1, 0) * x + m(1, 1) * y + m(1, 2) * z + m(1, 3),
                                               m(2, 0) * x + m(2, 1) * y + m(2, 2) * z + m(2, 3)));
        }
        mesh.update_normals();
    }
}

}  // namespace Xol
