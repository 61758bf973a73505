#pragma once
// A generator of record files for other systems: each line is one record whose fields are laid out
// by a description (kind, width, decimals, fill, alignment), separated by a delimiter or, with no
// delimiter, one after the other in fixed widths. The caller feeds the records through two events:
// OnNextRecord moves to the next record, OnNeedData fills the record (false: no more records).
#include "kestro/core/Arquivo.h"
#include "kestro/core/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

enum class TnTipoCampoArquivo { Texto, Numerico, Moeda, Data };
enum class TnAlinhamentoCampo { Padrao, Esquerda, Direita }; // Padrao: texts left, numbers and dates right

struct TnCampoArquivo {
    std::string Nome{};
    TnTipoCampoArquivo Tipo = TnTipoCampoArquivo::Texto;
    int Tamanho = 0;  // characters; 0 = as long as the value
    int Decimais = 0; // numbers: rounded half away from zero to these places; Moeda with 0 uses 2
    char Preenchimento = ' ';
    TnAlinhamentoCampo Alinhamento = TnAlinhamentoCampo::Padrao;
    char SeparadorDecimal = ',';
    std::string FormatoData = "DD/MM/YYYY"; // YYYY, YY, MM and DD are replaced
};

// The description of a line and the values of the current record, by field name (case ignored).
class TnRegistroArquivo {
public:
    void AddCampo(TnCampoArquivo campo);
    const std::vector<TnCampoArquivo>& Campos() const { return FCampos; }
    // Throws for a name the description does not have.
    void SetValue(std::string_view nome, Value value);
    const Value& GetValue(std::string_view nome) const;
    void Limpar(); // every value Null
    // The line of the current values; throws when a value does not fit its field.
    std::string Montar(std::string_view delimitador) const;

private:
    std::size_t IndexOf(std::string_view nome) const;

    std::vector<TnCampoArquivo> FCampos;
    Values FValores;
};

class TGeneratorFile {
public:
    TGeneratorFile() = default;
    virtual ~TGeneratorFile();
    TGeneratorFile(const TGeneratorFile&) = delete;
    TGeneratorFile& operator=(const TGeneratorFile&) = delete;

    TnRegistroArquivo& Record() { return FRecord; }
    void SetDiretorio(std::string dir) { FDiretorio = std::move(dir); }
    void SetNomeArquivo(std::string name) { FNomeArquivo = std::move(name); }
    // Empty: fixed widths, no delimiter.
    void SetDelimitador(std::string delimiter) { FDelimitador = std::move(delimiter); }
    // The directory and the name joined; the file is written there.
    std::string CaminhoArquivo() const;

    std::function<void(TGeneratorFile&)> OnNextRecord;
    std::function<bool(TGeneratorFile&, TnRegistroArquivo&)> OnNeedData;
    // After each line written, with the number of lines so far.
    std::function<void(std::size_t)> OnProgress;

    // Opens the file; a run started before and not finished is abandoned.
    void IniciarArquivo();
    // Writes records until OnNeedData says there are no more; the record is cleared before each.
    void ProcessarArquivo();
    // Puts the complete file in place. Without it (an error, or destruction) nothing is left under
    // the file's name.
    void FinalizarArquivo();
    std::size_t Linhas() const { return FArquivo ? FArquivo->Linhas() : FLinhas; }

protected:
    // The events' default; derived generators may override instead of setting the events.
    virtual void DoNextRecord();
    virtual bool DoNeedData(TnRegistroArquivo& record);

private:
    TnRegistroArquivo FRecord;
    std::string FDiretorio;
    std::string FNomeArquivo;
    std::string FDelimitador = ";";
    std::unique_ptr<TnArquivoTemporario> FArquivo;
    std::size_t FLinhas = 0;
};

} // namespace kestro
