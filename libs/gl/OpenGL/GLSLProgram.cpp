#include "OpenGL/GLSLProgram.h"

#include "File/CodedJson.h"
#include "File/FileTools.h"
#include "Geometry/Matrix4x4.h"
#include "OpenGL/GLFunctions.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <iostream>
#include <mutex>

namespace Xol {

namespace {

std::mutex& directoryMutex()
{
    static std::mutex m;
    return m;
}
QString& directoryValue()
{
    static QString value;
    return value;
}

int indexOf(const std::vector<QString>& files, const QString& path)
{
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i] == path)
            return int(i);
    return -1;
}

// Equal in every component; a NaN on either side is a change.
template <class V>
bool sameValue(const V& a, const V& b, int n)
{
    for (int i = 0; i < n; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

}  // namespace

QString shaderDirectory()
{
    std::lock_guard<std::mutex> lock(directoryMutex());
    return directoryValue();
}

void setShaderDirectory(const QString& directory)
{
    std::lock_guard<std::mutex> lock(directoryMutex());
    directoryValue() = directory;
}

bool locateShaderDirectory()
{
    const QString directory = QCoreApplication::applicationDirPath() + "/Shader/";
    setShaderDirectory(directory);
    if (!path_exists(directory)) {
        LOG_ERROR("Could not find GLSL shader folder {}", directory.toStdString());
        return false;
    }
    LOG_DEBUG_STREAM("Shader path detected: " << directory.toStdString() << std::endl);
    return true;
}

bool expandShaderIncludes(std::vector<QString>& files, std::list<std::string>& output, const QString& path)
{
    if (indexOf(files, path) >= 0)
        return true;
    files.push_back(path);
    const int fileNumber = int(files.size()) - 1;

    std::vector<std::string> lines;
    const bool ok = QFileInfo(path).isFile() ? read_lines(path, lines) : read_scrambled_lines(path + "c", lines);
    if (!ok)
        return false;

    const QString directory = QFileInfo(path).absolutePath();
    int lineNumber = 0;
    for (std::string& line : lines) {
        ++lineNumber;
        line += "\n";
        const QString simplified = QString::fromStdString(line).simplified();
        if (!simplified.startsWith("#include ")) {
            output.push_back(line);
            continue;
        }
        QString name = simplified;
        const qsizetype open = simplified.indexOf('"');
        if (open >= 0) {
            const qsizetype close = simplified.indexOf('"', open + 1);
            name = close >= 0 ? simplified.mid(open + 1, close - open - 1) : simplified.mid(open + 1);
        }
        // Normalised, so that a file reached through "../" spellings is still included once.
        const QString included = QDir::cleanPath(directory + "/" + name);
        int includedNumber = indexOf(files, included);
        if (includedNumber < 0)
            includedNumber = int(files.size());
        output.push_back("#line 0 " + std::to_string(includedNumber) + "\n");
        if (!expandShaderIncludes(files, output, included))
            return false;
        output.push_back("#line " + std::to_string(lineNumber) + " " + std::to_string(fileNumber) + "\n");
    }
    return true;
}

std::list<std::string> readShaderSource(const QString& path, const QString& prefix)
{
    std::vector<QString> files;
    std::list<std::string> output;
    if (!expandShaderIncludes(files, output, path))
        return {};
    if (!prefix.isEmpty()) {
        auto it = output.begin();
        while (it != output.end() && it->find("#version") == std::string::npos)
            ++it;
        if (it != output.end()) {
            output.insert(std::next(it), prefix.toStdString());
        } else {
            LOG_WARNING_STREAM("WARNING: shader does not contain version string: " << path.toStdString() << std::endl);
            output.push_front(prefix.toStdString());
        }
    }
    return output;
}

namespace GLSL {

Shader::Shader(GLenum stage)
{
    if (auto* f = glFunctions("GLSL::Shader"))
        m_id = f->glCreateShader(stage);
}

Shader::~Shader()
{
    if (m_id == 0)
        return;
    if (auto* f = glFunctions("~GLSL::Shader"))
        f->glDeleteShader(m_id);
}

void Shader::setSource(const std::list<std::string>& lines)
{
    auto* f = glFunctions("GLSL::Shader::setSource");
    if (!f)
        return;
    std::vector<const char*> strings;
    strings.reserve(lines.size());
    for (const std::string& line : lines)
        strings.push_back(line.c_str());
    f->glShaderSource(m_id, GLsizei(strings.size()), strings.data(), nullptr);
}

bool Shader::compile()
{
    auto* f = glFunctions("GLSL::Shader::compile");
    if (!f)
        return false;
    f->glCompileShader(m_id);
    GLint status = GL_FALSE;
    f->glGetShaderiv(m_id, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    std::vector<char> source(32768, '\0');
    f->glGetShaderSource(m_id, GLsizei(source.size()), nullptr, source.data());
    LOG_DEBUG_STREAM("shader source: \n" << source.data() << "\n");
    std::vector<char> log(16384, '\0');
    f->glGetShaderInfoLog(m_id, GLsizei(log.size()), nullptr, log.data());
    LOG_DEBUG_STREAM("GLSL compile error:\n" << log.data() << std::endl);
    return false;
}

VertexShader::VertexShader() : Shader(GL_VERTEX_SHADER) {}
GeometryShader::GeometryShader() : Shader(GL_GEOMETRY_SHADER) {}
FragmentShader::FragmentShader() : Shader(GL_FRAGMENT_SHADER) {}
ComputeShader::ComputeShader() : Shader(GL_COMPUTE_SHADER) {}

Program::Program()
{
    if (auto* f = glFunctions("GLSL::Program"))
        m_id = f->glCreateProgram();
}

Program::~Program()
{
    if (m_id != 0) {
        if (auto* f = glFunctions("~GLSL::Program"))
            f->glDeleteProgram(m_id);
    }
    m_shaders.clear();
}

void Program::use()
{
    if (auto* f = glFunctions("GLSL::Program::use"))
        f->glUseProgram(m_id);
}

void Program::release()
{
    if (auto* f = glFunctions("GLSL::Program::release"))
        f->glUseProgram(0);
}

void Program::attachShader(const std::shared_ptr<Shader>& shader)
{
    if (!shader)
        return;
    if (auto* f = glFunctions("GLSL::Program::attachShader"))
        f->glAttachShader(m_id, shader->id());
    m_shaders.push_back(shader);
}

bool Program::link()
{
    auto* f = glFunctions("GLSL::Program::link");
    if (!f)
        return false;
    f->glLinkProgram(m_id);
    GLint status = GL_FALSE;
    f->glGetProgramiv(m_id, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
        LOG_ERROR_STREAM("Program could not get linked:" << std::endl);
    GLint logLength = 0;
    f->glGetProgramiv(m_id, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 1) {
        std::vector<char> log(std::size_t(logLength) + 1, '\0');
        f->glGetProgramInfoLog(m_id, logLength, nullptr, log.data());
        LOG_DEBUG_STREAM("Linker log: " << log.data() << std::endl);
    }
    // Locations may move with every link, and linking resets every uniform to its default,
    // so neither cache may outlive it.
    m_locations.clear();
    clearValueCaches();
    return status == GL_TRUE;
}

void Program::bindAttribLocation(GLuint index, const std::string& name)
{
    auto* f = glFunctions("GLSL::Program::bindAttribLocation");
    if (!f)
        return;
    f->glBindAttribLocation(m_id, index, name.c_str());
    link();
    const GLint location = f->glGetAttribLocation(m_id, name.c_str());
    if (location != GLint(index))
        LOG_ERROR_STREAM("Error: Could not bind attrib location: " << name << " index: " << index
                  << " vs. return index: " << location << std::endl);
}

void Program::bindFragDataLocation(GLuint colorNumber, const std::string& name)
{
    auto* f = glFunctions("GLSL::Program::bindFragDataLocation");
    if (!f)
        return;
    f->glBindFragDataLocation(m_id, colorNumber, name.c_str());
    link();
    const GLint location = f->glGetFragDataLocation(m_id, name.c_str());
    if (location != GLint(colorNumber))
        LOG_ERROR_STREAM("Error: Could not bind frag data location: " << name << " index: " << colorNumber
                  << " vs. return index: " << location << std::endl);
}

GLint Program::uniformLocation(const std::string& name)
{
    auto it = m_locations.find(name);
    if (it != m_locations.end())
        return it->second;
    auto* f = glFunctions("GLSL::Program::uniformLocation");
    if (!f)
        return -1;
    const GLint location = f->glGetUniformLocation(m_id, name.c_str());
    m_locations.emplace(name, location);
    return location;
}

GLint Program::invalidateUniform(const std::string& name)
{
    const GLint location = uniformLocation(name);
    m_intCache.erase(location);
    m_floatCache.erase(location);
    m_vec2Cache.erase(location);
    m_vec3Cache.erase(location);
    m_vec4Cache.erase(location);
    return location;
}

void Program::clearValueCaches()
{
    m_intCache.clear();
    m_floatCache.clear();
    m_vec2Cache.clear();
    m_vec3Cache.clear();
    m_vec4Cache.clear();
}

void Program::set_uniform_int(const std::string& name, GLint value)
{
    const GLint location = uniformLocation(name);
    auto it = m_intCache.find(location);
    if (it != m_intCache.end() && it->second == value)
        return;
    if (auto* f = glFunctions("GLSL::Program::set_uniform_int"))
        f->glUniform1i(location, value);
    m_intCache[location] = value;
}

void Program::set_uniform_float(const std::string& name, float value)
{
    const GLint location = uniformLocation(name);
    auto it = m_floatCache.find(location);
    if (it != m_floatCache.end() && it->second == value)
        return;
    if (auto* f = glFunctions("GLSL::Program::set_uniform_float"))
        f->glUniform1f(location, value);
    m_floatCache[location] = value;
}

void Program::set_uniform_vec2(const std::string& name, const Vec2f& value)
{
    const GLint location = uniformLocation(name);
    auto it = m_vec2Cache.find(location);
    if (it != m_vec2Cache.end() && sameValue(it->second, value, 2))
        return;
    if (auto* f = glFunctions("GLSL::Program::set_uniform_vec2"))
        f->glUniform2fv(location, 1, value.data());
    m_vec2Cache[location] = value;
}

void Program::set_uniform_vec3(const std::string& name, const Vec3f& value)
{
    const GLint location = uniformLocation(name);
    auto it = m_vec3Cache.find(location);
    if (it != m_vec3Cache.end() && sameValue(it->second, value, 3))
        return;
    if (auto* f = glFunctions("GLSL::Program::set_uniform_vec3"))
        f->glUniform3fv(location, 1, value.data());
    m_vec3Cache[location] = value;
}

void Program::set_uniform_vec4(const std::string& name, const Vec4f& value)
{
    const GLint location = uniformLocation(name);
    auto it = m_vec4Cache.find(location);
    if (it != m_vec4Cache.end() && sameValue(it->second, value, 4))
        return;
    if (auto* f = glFunctions("GLSL::Program::set_uniform_vec4"))
        f->glUniform4fv(location, 1, value.data());
    m_vec4Cache[location] = value;
}

void Program::set_uniform_mat4(const std::string& name, const float* values, bool transpose)
{
    const GLint location = uniformLocation(name);
    if (auto* f = glFunctions("GLSL::Program::set_uniform_mat4"))
        f->glUniformMatrix4fv(location, 1, transpose ? GL_TRUE : GL_FALSE, values);
}

void Program::set_uniform_mat4(const std::string& name, const GLMatrix4f& matrix, bool transpose)
{
    set_uniform_mat4(name, matrix.data(), transpose);
}

void Program::set_uniform_vec3_array(const std::string& name, const std::vector<Vec3f>& values)
{
    if (values.empty())
        return;
    const GLint location = uniformLocation(name);
    std::vector<float> flat;
    flat.reserve(values.size() * 3);
    for (const Vec3f& v : values)
        flat.insert(flat.end(), {v[0], v[1], v[2]});
    if (auto* f = glFunctions("GLSL::Program::set_uniform_vec3_array"))
        f->glUniform3fv(location, GLsizei(values.size()), flat.data());
}

void Program::set_uniform_vec4_array(const std::string& name, const std::vector<Vec4f>& values)
{
    if (values.empty())
        return;
    const GLint location = uniformLocation(name);
    std::vector<float> flat;
    flat.reserve(values.size() * 4);
    for (const Vec4f& v : values)
        flat.insert(flat.end(), {v[0], v[1], v[2], v[3]});
    if (auto* f = glFunctions("GLSL::Program::set_uniform_vec4_array"))
        f->glUniform4fv(location, GLsizei(values.size()), flat.data());
}

}  // namespace GLSL

namespace {

template <class Stage>
std::shared_ptr<GLSL::Shader> loadStage(const QString& path, const QString& prefix, bool reportFailure)
{
    const std::list<std::string> source = readShaderSource(path, prefix);
    if (source.empty())
        return nullptr;
    auto shader = std::make_shared<Stage>();
    shader->setSource(source);
    const bool compiled = shader->compile();
    if (!compiled && reportFailure)
        LOG_ERROR_STREAM("Shader compile failed: " << path.toStdString() << std::endl);
    return shader;
}

}  // namespace

std::shared_ptr<GLSL::Shader> loadVertexShader(const QString& path, const QString& prefix)
{
    return loadStage<GLSL::VertexShader>(path, prefix, true);
}

std::shared_ptr<GLSL::Shader> loadGeometryShader(const QString& path, const QString& prefix)
{
    return loadStage<GLSL::GeometryShader>(path, prefix, false);
}

std::shared_ptr<GLSL::Shader> loadFragmentShader(const QString& path, const QString& prefix)
{
    return loadStage<GLSL::FragmentShader>(path, prefix, true);
}

std::shared_ptr<GLSL::Shader> loadComputeShader(const QString& path, const QString& prefix)
{
    return loadStage<GLSL::ComputeShader>(path, prefix, true);
}

std::shared_ptr<GLSL::Program> loadProgramFromFiles(const QString& subfolder, const QString& name,
                                                    const QString& fragmentPrefix, const QString& vertexPrefix,
                                                    const QString& geometryPrefix, const QString& computePrefix)
{
    LOG_DEBUG_STREAM("Loading shaders for program: " << name.toStdString() << std::endl);
    const QString directory = shaderDirectory();
    const QString base = directory + subfolder + "/" + name;
    const QString vertexPath = base + ".vsh";
    const QString geometryPath = base + ".gsh";
    const QString fragmentPath = base + ".fsh";
    const QString computePath = base + ".csh";

    auto geometry = loadGeometryShader(geometryPath, geometryPrefix);
    auto vertex = loadVertexShader(vertexPath, vertexPrefix);
    auto fragment = loadFragmentShader(fragmentPath, fragmentPrefix);
    auto compute = loadComputeShader(computePath, computePrefix);

    if (compute) {
        auto program = std::make_shared<GLSL::Program>();
        program->attachShader(compute);
        program->link();
        LOG_DEBUG_STREAM("\tCompute Shader  : OK" << std::endl);
        return program;
    }
    if (vertex && fragment) {
        auto program = std::make_shared<GLSL::Program>();
        program->attachShader(vertex);
        if (geometry)
            program->attachShader(geometry);
        program->attachShader(fragment);
        program->link();
        LOG_DEBUG_STREAM("\tPath           : " << (directory + subfolder).toStdString() << "\n"
                  << "\tProgram ID     : " << program->id() << "\n"
                  << "\tShader         : Vertex" << (geometry ? ", Geometry" : "") << ", Fragment" << std::endl);
        return program;
    }
    if (!vertex)
        LOG_ERROR_STREAM("ERROR: Could not open file " << vertexPath.toStdString() << std::endl);
    if (!fragment)
        LOG_ERROR_STREAM("ERROR: Could not open file " << fragmentPath.toStdString() << std::endl);
    return nullptr;
}

}  // namespace Xol
