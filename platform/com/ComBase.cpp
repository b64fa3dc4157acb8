#include "platform/com/ComBase.h"

#include <cstdio>

std::string ComErrorMessageText(HRESULT hr) {
    switch (hr) {
    case S_OK: return "The operation completed successfully.";
    case S_FALSE: return "Incorrect function.";
    case E_UNEXPECTED: return "Catastrophic failure";
    case E_NOTIMPL: return "Not implemented";
    case E_OUTOFMEMORY: return "Not enough memory resources are available to complete this operation.";
    case E_INVALIDARG: return "The parameter is incorrect.";
    case E_NOINTERFACE: return "No such interface supported";
    case E_POINTER: return "Invalid pointer";
    case E_HANDLE: return "The handle is invalid.";
    case E_ABORT: return "Operation aborted";
    case E_FAIL: return "Unspecified error";
    case E_ACCESSDENIED: return "Access is denied.";
    case DISP_E_UNKNOWNINTERFACE: return "Unknown interface.";
    case DISP_E_MEMBERNOTFOUND: return "Member not found.";
    case DISP_E_PARAMNOTFOUND: return "Parameter not found.";
    case DISP_E_TYPEMISMATCH: return "Type mismatch.";
    case DISP_E_UNKNOWNNAME: return "Unknown name.";
    case DISP_E_NONAMEDARGS: return "No named arguments.";
    case DISP_E_BADVARTYPE: return "Bad variable type.";
    case DISP_E_EXCEPTION: return "Exception occurred.";
    case DISP_E_OVERFLOW: return "Out of present range.";
    case DISP_E_BADINDEX: return "Invalid index.";
    case DISP_E_UNKNOWNLCID: return "Unknown language.";
    case DISP_E_ARRAYISLOCKED: return "Memory is locked.";
    case DISP_E_BADPARAMCOUNT: return "Invalid number of parameters.";
    case DISP_E_PARAMNOTOPTIONAL: return "Parameter not optional.";
    case DISP_E_BADCALLEE: return "Invalid callee.";
    case DISP_E_NOTACOLLECTION: return "Does not support a collection.";
    case DISP_E_DIVBYZERO: return "Division by zero.";
    case CLASS_E_NOAGGREGATION: return "Class does not support aggregation (or class object is remote)";
    case CLASS_E_CLASSNOTAVAILABLE: return "ClassFactory cannot supply requested class";
    case REGDB_E_CLASSNOTREG: return "Class not registered";
    case REGDB_E_READREGDB: return "Could not read key from registry";
    case CO_E_NOTINITIALIZED: return "CoInitialize has not been called.";
    case CO_E_CLASSSTRING: return "Invalid class string";
    case RPC_E_CHANGED_MODE: return "Cannot change thread mode after it is set.";
    default: break;
    }
    char buf[48];
    if (WORD w = _com_error::HRESULTToWCode(hr))
        std::snprintf(buf, sizeof buf, "IDispatch error #%u", static_cast<unsigned>(w));
    else
        std::snprintf(buf, sizeof buf, "Unknown error 0x%08X", static_cast<unsigned>(hr));
    return buf;
}

_com_error::_com_error(HRESULT hr) noexcept : hr_(hr) {}

_com_error::_com_error(HRESULT hr, _bstr_t description, _bstr_t source)
    : hr_(hr), description_(std::move(description)), source_(std::move(source)) {}

const char* _com_error::ErrorMessage() const {
    if (message_.empty()) message_ = ComErrorMessageText(hr_);
    return message_.c_str();
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

void _com_issue_error(HRESULT hr, const char* description, const char* source) {
    throw _com_error(hr, _bstr_t(description), _bstr_t(source));
}
