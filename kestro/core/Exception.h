#pragma once
// Exceptions of the framework. Every message is the Portuguese text a person reads.
#include <stdexcept>
#include <string>

namespace kestro {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    const std::string Message() const { return what(); }
};

// A silent abort: stops the work without showing anything.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operação abortada") {}

protected:
    explicit EAbort(const std::string& message) : Exception(message) {}
};

// An error tied to a field of a register; the front end moves the focus there.
class EnField : public Exception {
public:
    EnField(std::string fieldName, const std::string& message)
        : Exception(message), FFieldName(std::move(fieldName)) {}
    const std::string& FieldName() const { return FFieldName; }

private:
    std::string FFieldName;
};

// An error tied to a parameter of a process.
class EnParam : public Exception {
public:
    EnParam(std::string paramName, const std::string& message)
        : Exception(message), FParamName(std::move(paramName)) {}
    const std::string& ParamName() const { return FParamName; }

private:
    std::string FParamName;
};

[[noreturn]] inline void Abort() { throw EAbort(); }

// What the system's error number (errno, std::error_code::value()) means, in Portuguese: "o
// arquivo ou a pasta não existe", "sem permissão de acesso", "o disco está cheio"...
std::string DescreverErroSistema(int codigo);

} // namespace kestro
