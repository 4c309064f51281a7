// The voucher page "傳票資料": one group with the four boxes that show the accounting voucher
// carrying the current bill (ED_SourceID, ED_SourceMark, ED_SourceDEPNO, ED_SourceDate), as the
// view state holds them.
#pragma once

#include <QWidget>

namespace billform {
class DrovemarleViewState;
}

class DrovemarleVoucherPage : public QWidget
{
    Q_OBJECT

public:
    DrovemarleVoucherPage(billform::DrovemarleViewState &view, QWidget *parent);
};
