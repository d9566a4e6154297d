#pragma once
// Faults carry the class names the system reports ("[Routine] Class: message").
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception
{
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

#define TGX_DECLARE_EXCEPTION(Name, Base)                                    \
    class Name : public Base                                                 \
    {                                                                        \
    public:                                                                  \
        using Base::Base;                                                    \
        QString ClassName() const override { return QStringLiteral(#Name); } \
    };

TGX_DECLARE_EXCEPTION(EConvertError, Exception)
TGX_DECLARE_EXCEPTION(EStreamError, Exception)
TGX_DECLARE_EXCEPTION(EReadError, EStreamError)
TGX_DECLARE_EXCEPTION(EWriteError, EStreamError)
TGX_DECLARE_EXCEPTION(EFOpenError, EStreamError)
TGX_DECLARE_EXCEPTION(EFCreateError, EStreamError)
TGX_DECLARE_EXCEPTION(EInOutError, Exception)
TGX_DECLARE_EXCEPTION(EOSError, Exception)
TGX_DECLARE_EXCEPTION(ERegistryException, Exception)
TGX_DECLARE_EXCEPTION(EAccessViolation, Exception)
TGX_DECLARE_EXCEPTION(EListError, Exception)
TGX_DECLARE_EXCEPTION(ERangeError, Exception)
TGX_DECLARE_EXCEPTION(EIntOverflow, Exception)
TGX_DECLARE_EXCEPTION(EDivByZero, Exception)
TGX_DECLARE_EXCEPTION(EOutOfMemory, Exception)
TGX_DECLARE_EXCEPTION(EArgumentException, Exception)
TGX_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
TGX_DECLARE_EXCEPTION(EXMLDocError, Exception)
TGX_DECLARE_EXCEPTION(EJSONException, Exception)
TGX_DECLARE_EXCEPTION(EIdException, Exception)
TGX_DECLARE_EXCEPTION(EIdSocketError, EIdException)
TGX_DECLARE_EXCEPTION(EIdConnClosedGracefully, EIdException)
TGX_DECLARE_EXCEPTION(EIdReadTimeout, EIdException)
TGX_DECLARE_EXCEPTION(EThread, Exception)
TGX_DECLARE_EXCEPTION(EAbort, Exception)

// "Class: message" of any fault (std exceptions report as "Exception").
QString FaultText(const std::exception& e);
// "[Routine] Class: message".
QString FormatFault(const QString& routine, const std::exception& e);
// Shows FormatFault(routine, e) through the prompt service (a message box on the UI
// thread; from a worker thread the text is handed to the UI thread) and returns it.
QString ReportError(const QString& routine, const std::exception& e);
