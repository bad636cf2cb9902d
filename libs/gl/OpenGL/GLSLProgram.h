#pragma once
// Shader programs read from GLSL source files at run time.
//
// The sources live in the "Shader" folder beside the executable: one sub-folder per renderer,
// one file per program and stage: <name>.vsh (vertex), .gsh (geometry, optional), .fsh
// (fragment), .csh (compute). A stage file may instead be present in scrambled form under its
// name with "c" appended; that form is read only when the plain file is absent.
//
// A source line '#include "file"' is replaced by the text of that file (relative to the
// including file's folder), each file at most once per shader, framed by #line markers so
// that compiler messages name the right file number and line.
//
// All OpenGL calls go through the calling thread's function table (currentGLFunctions).

#include "Utils/VectorTypes.h"

#include <QString>

#include <qopengl.h>

#include <array>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Xol {

class GLMatrix4f;

// The folder holding the per-renderer shader folders, ending in a slash; empty until
// locateShaderDirectory() (or setShaderDirectory()) has run. Guarded: any thread may read it.
QString shaderDirectory();
void setShaderDirectory(const QString& directory);

// Sets the shader directory to <application folder>/Shader/. False, with "Could not find GLSL
// shader" on standard error, when that folder does not exist.
bool locateShaderDirectory();

// Expands the file's includes into output; files lists every file used so far (its index is
// the file's source-string number). False when the file or one of its includes is unreadable.
bool expandShaderIncludes(std::vector<QString>& files, std::list<std::string>& output, const QString& path);

// The expanded source of a file as lines, each ending in "\n"; a non-empty prefix is inserted
// as one element right after the first line containing "#version". Empty when unreadable.
std::list<std::string> readShaderSource(const QString& path, const QString& prefix);

namespace GLSL {

class Shader {
public:
    explicit Shader(GLenum stage);
    virtual ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    GLuint id() const { return m_id; }
    // Hands the lines to OpenGL, one null-terminated string per line.
    void setSource(const std::list<std::string>& lines);
    // Compiles; on failure writes the source and the compile log to standard output.
    bool compile();

private:
    GLuint m_id = 0;
};

class VertexShader : public Shader {
public:
    VertexShader();
};
class GeometryShader : public Shader {
public:
    GeometryShader();
};
class FragmentShader : public Shader {
public:
    FragmentShader();
};
class ComputeShader : public Shader {
public:
    ComputeShader();
};

class Program {
public:
    Program();
    virtual ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    GLuint id() const { return m_id; }
    const std::vector<std::shared_ptr<Shader>>& shaders() const { return m_shaders; }

    void use();
    void release();
    void attachShader(const std::shared_ptr<Shader>& shader);
    // Links; empties the location cache and the value caches (linking resets every uniform).
    bool link();
    // Binds and relinks; reports on standard error when the binding was not honoured.
    void bindAttribLocation(GLuint index, const std::string& name);
    void bindFragDataLocation(GLuint colorNumber, const std::string& name);

    // Cached glGetUniformLocation (-1 cached too).
    GLint uniformLocation(const std::string& name);
    // Forgets the uniform's last values so that the next cached setter uploads; returns its
    // location. For code that then sets the uniform with a direct OpenGL call.
    GLint invalidateUniform(const std::string& name);

    // Setters for the program in use. Scalars and vectors skip the upload when the value equals
    // the last one sent (a NaN always counts as a change); matrices and arrays always upload.
    void set_uniform_int(const std::string& name, GLint value);
    void set_uniform_float(const std::string& name, float value);
    void set_uniform_vec2(const std::string& name, const Vec2f& value);
    void set_uniform_vec3(const std::string& name, const Vec3f& value);
    void set_uniform_vec4(const std::string& name, const Vec4f& value);
    void set_uniform_mat4(const std::string& name, const float* values, bool transpose);
    void set_uniform_mat4(const std::string& name, const GLMatrix4f& matrix, bool transpose = false);
    void set_uniform_vec3_array(const std::string& name, const std::vector<Vec3f>& values);
    void set_uniform_vec4_array(const std::string& name, const std::vector<Vec4f>& values);

private:
    void clearValueCaches();

    std::vector<std::shared_ptr<Shader>> m_shaders;
    GLuint m_id = 0;
    std::map<std::string, GLint> m_locations;
    std::map<GLint, GLint> m_intCache;
    std::map<GLint, float> m_floatCache;
    std::map<GLint, Vec2f> m_vec2Cache;
    std::map<GLint, Vec3f> m_vec3Cache;
    std::map<GLint, Vec4f> m_vec4Cache;
};

}  // namespace GLSL

// Stage loaders: null when the source is empty (file or include unreadable). A stage that
// fails to compile is still returned.
std::shared_ptr<GLSL::Shader> loadVertexShader(const QString& path, const QString& prefix);
std::shared_ptr<GLSL::Shader> loadGeometryShader(const QString& path, const QString& prefix);
std::shared_ptr<GLSL::Shader> loadFragmentShader(const QString& path, const QString& prefix);
std::shared_ptr<GLSL::Shader> loadComputeShader(const QString& path, const QString& prefix);

// Assembles <shaderDirectory><subfolder>/<name>.{vsh,gsh,fsh,csh}. A compute stage wins over
// the others. Null when there is no compute stage and the vertex or fragment stage is missing.
std::shared_ptr<GLSL::Program> loadProgramFromFiles(const QString& subfolder, const QString& name,
                                                    const QString& fragmentPrefix = {},
                                                    const QString& vertexPrefix = {},
                                                    const QString& geometryPrefix = {},
                                                    const QString& computePrefix = {});

}  // namespace Xol
