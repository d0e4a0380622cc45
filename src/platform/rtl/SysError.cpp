/*
 * Turns failure codes into short Turkish sentences for the user. FileErrorMessage serves a failed
 * file operation: a nonzero errno goes on to the switch in SysErrorMessage, while 0 falls back to
 * the coarser error kind kept in the QFileDevice. Neither function reads errno itself, so the
 * caller must capture it before another call overwrites it.
 */
#include "platform/rtl/SysError.h"

#include <QFileDevice>

#include <cerrno>

namespace rtl {

QString SysErrorMessage(int errorCode) {
    switch (errorCode) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Erişim izni yok.");
    case ENOSPC:
        return QStringLiteral("Diskte yer kalmadı.");
    case EDQUOT:
        return QStringLiteral("Disk kotası doldu.");
    case EFBIG:
        return QStringLiteral("Dosya izin verilen boyutu aşıyor.");
    case EROFS:
        return QStringLiteral("Disk yalnızca okunabilir.");
    case ENOENT:
        return QStringLiteral("Dosya ya da klasör bulunamadı.");
    case ENOTDIR:
        return QStringLiteral("Yoldaki bir ad klasör değil.");
    case EISDIR:
        return QStringLiteral("Bu ad bir klasöre ait.");
    case EEXIST:
        return QStringLiteral("Bu adda bir dosya zaten var.");
    case ENAMETOOLONG:
        return QStringLiteral("Dosya adı çok uzun.");
    case ELOOP:
        return QStringLiteral("Yolda çok fazla bağlantı var.");
    // Codes that need the same words share a case: EMFILE is the limit of the process, ENFILE that
    // of the whole system.
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Çok fazla dosya açık.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Dosya başka bir programca kullanılıyor.");
    case EIO:
        return QStringLiteral("Disk okunurken ya da yazılırken bir hata oluştu.");
    case ENOMEM:
        return QStringLiteral("Bellek yetersiz.");
    case EXDEV:
        return QStringLiteral("Dosya başka bir diske taşınamaz.");
    case ENOTEMPTY:
        return QStringLiteral("Klasör boş değil.");
    case EINVAL:
        return QStringLiteral("Geçersiz değer.");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("Aygıt bulunamadı.");
    case ESTALE:
        return QStringLiteral("Ağ dosyasına artık ulaşılamıyor.");
    default:
        return QStringLiteral("Sistem hatası %1.").arg(errorCode);
    }
}

QString FileErrorMessage(const QFileDevice& file, int errorCode) {
    // Without this test a 0 would reach the default case above and read "Sistem hatası 0."
    if (errorCode != 0) return SysErrorMessage(errorCode);
    switch (file.error()) {
    case QFileDevice::OpenError:
        return QStringLiteral("Dosya açılamadı.");
    case QFileDevice::ReadError:
        return QStringLiteral("Dosya okunamadı.");
    case QFileDevice::RenameError:
        return QStringLiteral("Dosya yeni adını alamadı.");
    case QFileDevice::PermissionsError:
        return SysErrorMessage(EACCES);
    // Write errors end here, and so does NoError, for instance when a writer answers false without
    // an errno or a device error.
    default:
        return QStringLiteral("Dosyaya yazılamadı.");
    }
}

} // namespace rtl
