/*
 * Builds the main window from its stored definition, binds each named component to a field, and
 * connects the form to the RQSerial object. Button handlers send read and write commands or raw
 * terminal data. The reader thread calls back through StoreLastFrame and TerminalByteArrived and
 * posts registered window messages, which Dispatch routes to OnParamsReceived and
 * ClearRxBoxRequested so that controls change only on the GUI thread. Timer1 drives two counters:
 * pendingTicks counts toward a time-out after a command, and idleTicks shows terminal bytes on the
 * tick after they arrive. Hex helpers convert between bytes and the text of the TX and RX boxes.
 */
#include "app/FormMain.h"

#include "framework/FormReader.h"
#include "skin/controls/Kivcontrols.h"
#include "framework/SysUtils.h"
#include "platform/WinMessages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

TForm1* Form1 = nullptr;

namespace {

// Finds a component of the stored definition and checks its class.
template <class T>
void Bind(TComponent* root, T*& field, const char* name)
{
    // A missing or wrongly typed component throws EClassNotFound, so construction fails instead of
    // leaving a null field; the handlers later dereference every field without checking.
    TComponent* c = root->FindComponent(QString::fromLatin1(name));
    field = dynamic_cast<T*>(c);
    if (!field)
        throw EClassNotFound(QStringLiteral("Component %1 is missing or of the wrong class").arg(QLatin1String(name)));
}

// The low 8 bits of a number truncated toward zero (values beyond the 64-bit range give 0).
uint8_t LowByteOfTrunc(double v)
{
    // Example: 300.7 truncates to 300 and gives 300 & 0xFF = 44, while -1.5 gives -1 and then 255.
    // NaN fails the range test and yields 0. The range test keeps the int64_t conversion defined.
    const double t = std::trunc(v);
    if (!(t > -9.2e18 && t < 9.2e18))
        return 0;
    return uint8_t(int64_t(t) & 0xFF);
}

// atol: leading blanks, an optional sign, then digits; no digits gives 0.
long AtoL(const String& s) { return std::atol(s.toLocal8Bit().constData()); }

}  // namespace

void RegisterMainWindowClasses()
{
    RegisterFrameworkClasses();
    RegisterSkinControlClasses();
    RegisterKivformClasses();
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner)
{
    // Handler names must be registered before ReadComponentResource, because the stored definition
    // refers to them by name.
    RegisterMainWindowClasses();
    RegisterMethod("FormCreate", &TForm1::FormCreate);
    RegisterMethod("kivButton_OpenPortClick", &TForm1::kivButton_OpenPortClick);
    RegisterMethod("btn_ReadAllClick", &TForm1::btn_ReadAllClick);
    RegisterMethod("btn_WriteAllClick", &TForm1::btn_WriteAllClick);
    RegisterMethod("Timer1Timer", &TForm1::Timer1Timer);
    RegisterMethod("kivEdit2KeyPress", &TForm1::kivEdit2KeyPress);
    RegisterMethod("kivCheckBox1Click", &TForm1::kivCheckBox1Click);
    RegisterMethod("kivButton1Click", &TForm1::kivButton1Click);

    ReadComponentResource(this, QStringLiteral(":/forms/FormMain.dfm"));

    Bind(this, kivForm1, "kivForm1");
    Bind(this, kivGroupBox1, "kivGroupBox1");
    Bind(this, kivButton_OpenPort, "kivButton_OpenPort");
    Bind(this, kivComboBox_PcPort, "kivComboBox_PcPort");
    Bind(this, Label1, "Label1");
    Bind(this, kivComboBox_PcBaudRate, "kivComboBox_PcBaudRate");
    Bind(this, Label2, "Label2");
    Bind(this, kivComboBox_PcParity, "kivComboBox_PcParity");
    Bind(this, kivGroupBox2, "kivGroupBox2");
    Bind(this, kivNumberEdit_RfFrequency, "kivNumberEdit_RfFrequency");
    Bind(this, Label3, "Label3");
    Bind(this, kivGroupBox3, "kivGroupBox3");
    Bind(this, kivComboBox_RfFactor, "kivComboBox_RfFactor");
    Bind(this, Label4, "Label4");
    Bind(this, kivGroupBox8, "kivGroupBox8");
    Bind(this, kivNumberEdit_CustID_H, "kivNumberEdit_CustID_H");
    Bind(this, kivNumberEdit_CustID_L, "kivNumberEdit_CustID_L");
    Bind(this, kivNumberEdit1, "kivNumberEdit1");
    Bind(this, kivNumberEdit2, "kivNumberEdit2");
    Bind(this, img2, "img2");
    Bind(this, kivGroupBox4, "kivGroupBox4");
    Bind(this, Label5, "Label5");
    Bind(this, kivComboBox1, "kivComboBox1");
    Bind(this, Label6, "Label6");
    Bind(this, kivComboBox2, "kivComboBox2");
    Bind(this, btn_WriteAll, "btn_WriteAll");
    Bind(this, btn_ReadAll, "btn_ReadAll");
    Bind(this, Bevel1, "Bevel1");
    Bind(this, Label7, "Label7");
    Bind(this, Label8, "Label8");
    Bind(this, kivEdit1, "kivEdit1");
    Bind(this, kivEdit2, "kivEdit2");
    Bind(this, kivCheckBox1, "kivCheckBox1");
    Bind(this, kivButton1, "kivButton1");
    Bind(this, kivStatusBar1, "kivStatusBar1");
    Bind(this, Timer1, "Timer1");

    // The hexadecimal conversion works on at most 1023 characters; the TX box takes no more
    // (typing or pasting beyond that is refused by the box itself).
    kivEdit2->SetMaxLength(kMaxTxText);

    // Registration by name returns 0 on failure, which is why Dispatch checks Msg != 0 before
    // comparing.
    recvMessage = RegisterWindowMessageA("RQ27MSerial_MSG_RECV_1");
    clearRxMessage = RegisterWindowMessageA("RQ27MSerial_MSG_CLEAR_RX");
    serial = new RQSerial;
    // The handle is cached so that TerminalByteArrived can post to it from the reader thread.
    windowHandle = Handle();
    serial->SetNotify(windowHandle, recvMessage);
    serial->SetHost(this);
    // -1 means no command is awaiting an answer and no terminal data is waiting to be shown.
    pendingTicks = -1;
    idleTicks = -1;
}

TForm1::~TForm1()
{
    // The reader thread must have ended before anything it reaches goes away.
    if (serial) {
        serial->Close();
        serial->SetHost(nullptr);
        delete serial;
        serial = nullptr;
    }
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::Dispatch(TMessage& Message)
{
    // Without the Msg != 0 test, a failed registration would leave 0 here and message 0 would be
    // taken for these.
    if (Message.Msg != 0 && Message.Msg == recvMessage) {
        OnParamsReceived(Message);
        return;
    }
    if (Message.Msg != 0 && Message.Msg == clearRxMessage) {
        ClearRxBoxRequested();
        return;
    }
    TForm::Dispatch(Message);
}

void TForm1::SetStatusText(const String& text, int index)
{
    // Both limits apply. For example, index 2 on a bar with two panels is ignored.
    if (index < 0 || index >= 3 || index >= kivStatusBar1->Panels()->Count())
        return;
    kivStatusBar1->Panels()->Items(index)->SetText(text);
}

void TForm1::FormCreate(TObject*)
{
    // Ports found by ProbePort are listed in number order, and the first one found is selected.
    for (uint32_t n = 1; n <= 255; ++n)
        if (ProbePort(n))
            kivComboBox_PcPort->Items()->Add(QStringLiteral("COM%1").arg(n));
    if (kivComboBox_PcPort->Items()->Count() > 0)
        kivComboBox_PcPort->SetItemIndex(0);
    SetStatusText(QStringLiteral("Closed"), 0);
    kivComboBox_PcPort->SetEnabled(true);
    kivComboBox_PcBaudRate->SetEnabled(true);
    kivComboBox_PcParity->SetEnabled(true);
    btn_WriteAll->SetEnabled(false);
    btn_ReadAll->SetEnabled(false);
    kivButton1->SetEnabled(false);
    kivCheckBox1->SetEnabled(false);
    kivButton_OpenPort->SetCaption(QStringLiteral("Open"));
    SetStatusText(FormatDateTime(QStringLiteral("t"), Now()), 2);
}

void TForm1::kivButton_OpenPortClick(TObject*)
{
    if (serial->IsOpen()) {
        serial->Close();
    } else {
        const String portText = kivComboBox_PcPort->Text();
        // "COM7": 'M' is at index 2, so mid(3) is "7" and the port is 7. Without an 'M', indexOf
        // returns -1, mid(0) is the whole text, and any text not starting with digits gives 0.
        const qsizetype m = portText.indexOf(QLatin1Char('M'));
        const uint32_t port = uint32_t(AtoL(portText.mid(m + 1)));
        const int baud = int(AtoL(kivComboBox_PcBaudRate->Text()));
        const int parity = kivComboBox_PcParity->ItemIndex();
        serial->Configure(port, baud, parity);
    }
    // The controls follow IsOpen() after the call, so a Configure that fails leaves them in the
    // closed state.
    ShowPortState();
}

void TForm1::ShowPortState()
{
    const bool open = serial->IsOpen();
    SetStatusText(open ? QStringLiteral("Opened") : QStringLiteral("Closed"), 0);
    kivComboBox_PcPort->SetEnabled(!open);
    kivComboBox_PcBaudRate->SetEnabled(!open);
    kivComboBox_PcParity->SetEnabled(!open);
    btn_WriteAll->SetEnabled(open);
    btn_ReadAll->SetEnabled(open);
    kivButton1->SetEnabled(open);
    kivCheckBox1->SetEnabled(open);
    if (!open)
        SetStatusText(QStringLiteral(" "), 1);
    kivButton_OpenPort->SetCaption(open ? QStringLiteral("Close") : QStringLiteral("Open"));
}

void TForm1::btn_ReadAllClick(TObject*)
{
    serial->SendRead();
    // Shows the first 14 bytes of lastFrame as last stored through StoreLastFrame.
    kivEdit2->SetText(BytesToHex(lastFrame, 14));
    SetStatusText(QStringLiteral("......"), 1);
    // Starts the time-out count. Timer1Timer reports a time-out after 15 ticks unless
    // OnParamsReceived resets the count to -1 first.
    pendingTicks = 0;
}

void TForm1::btn_WriteAllClick(TObject*)
{
    // Starts from the serial object's current parameters, so fields not set below keep their
    // values.
    ModuleParams p = serial->Params();
    p.frequencyMHz = kivNumberEdit_RfFrequency->Value();
    if (!receivedFrequencyText.isEmpty() && kivNumberEdit_RfFrequency->Text() == receivedFrequencyText)
        p.frequencyMHz = receivedFrequency;
    // An ItemIndex of -1 (nothing selected) is masked to 0xFF.
    p.dataRateCode = uint8_t(kivComboBox_RfFactor->ItemIndex() & 0xFF);
    p.productId[0] = LowByteOfTrunc(kivNumberEdit_CustID_H->Value());
    p.productId[1] = LowByteOfTrunc(kivNumberEdit_CustID_L->Value());
    p.productId[2] = LowByteOfTrunc(kivNumberEdit1->Value());
    p.productId[3] = LowByteOfTrunc(kivNumberEdit2->Value());
    // The baud code is the index plus one (index 0 is sent as 1); OnParamsReceived subtracts the
    // one again.
    p.baudCode = uint8_t((kivComboBox1->ItemIndex() + 1) & 0xFF);
    p.parityCode = uint8_t(kivComboBox2->ItemIndex() & 0xFF);
    serial->SetParams(p);
    serial->SendWrite();
    kivEdit1->SetText(BytesToHex(lastFrame, 14));
    SetStatusText(QStringLiteral("......"), 1);
    pendingTicks = 0;
}

void TForm1::OnParamsReceived(TMessage&)
{
    // The reset comes first, so the time-out stops even when serial is null.
    pendingTicks = -1;
    if (!serial)
        return;
    const ModuleParams p = serial->Params();
    SetStatusText(QStringLiteral("Successful"), 1);
    kivNumberEdit_RfFrequency->SetText(FloatToStr(p.frequencyMHz));
    uint8_t frequencyBytes[3];
    // When the bytes can be recovered, the box text and a value carrying exactly those bytes are
    // kept for btn_WriteAllClick; otherwise the kept text is cleared, so the typed value is
    // encoded instead.
    if (FrequencyBytesOfDecoded(p.frequencyMHz, frequencyBytes)) {
        receivedFrequencyText = kivNumberEdit_RfFrequency->Text();
        receivedFrequency = FrequencyCarrying(frequencyBytes);
    } else {
        receivedFrequencyText.clear();
    }
    kivComboBox_RfFactor->SetItemIndex(p.dataRateCode);
    kivNumberEdit_CustID_H->SetValue(p.productId[0]);
    kivNumberEdit_CustID_L->SetValue(p.productId[1]);
    kivNumberEdit1->SetValue(p.productId[2]);
    kivNumberEdit2->SetValue(p.productId[3]);
    // A baud code of 0 gives index -1.
    kivComboBox1->SetItemIndex(int(p.baudCode) - 1);
    kivComboBox2->SetItemIndex(p.parityCode);
}

void TForm1::Timer1Timer(TObject*)
{
    // While terminal data waits, the tick skips both the clock and the time-out count.
    if (idleTicks.load() >= 0) {
        // Terminal data is waiting: show what arrived since the last tick.
        idleTicks.fetch_add(1);
        if (idleTicks.load() < 1)
            return;
        // At most 199 bytes are taken, so the zeroed last byte always terminates the text for
        // fromLocal8Bit.
        uint8_t buffer[200] = {};
        // The idle counter and the clear request are reset in the same locked step that takes the
        // bytes; the parser sets them under that lock. A byte that arrives before the take is in
        // what is shown, and its requests are withdrawn with it (else its clear request would
        // erase it, and the next tick would replace it with an empty batch); a byte that arrives
        // after keeps both, so the box empties and the byte shows at the next tick.
        serial->TakeReceived(buffer, sizeof buffer - 1, [this] {
            idleTicks.store(-1);
            rxClearPending.store(false);
        });
        kivEdit1->SetText(QString::fromLocal8Bit(reinterpret_cast<const char*>(buffer)));
        return;
    }
    SetStatusText(FormatDateTime(QStringLiteral("t"), Now()), 2);
    if (pendingTicks >= 0) {
        ++pendingTicks;
        // The count never stops at any other value, because both OnParamsReceived and this branch
        // set it to -1.
        if (pendingTicks >= 15) {
            pendingTicks = -1;
            SetStatusText(QStringLiteral("Error:TimeOut!"), 1);
        }
    }
}

void TForm1::kivEdit2KeyPress(TObject*, char& Key)
{
    if (!kivCheckBox1->Checked())
        return;
    // Bytes from 0x80 up become negative and match none of the ranges.
    const signed char c = static_cast<signed char>(Key);
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    // Space is let through because HexToBytes skips it; 8 (backspace) is let through so editing
    // still works.
    if (hex || c == ' ' || c == 8)
        return;
    // Any other key is replaced by 4 before the message box is shown.
    Key = 4;
    Application->MessageBox(QStringLiteral("请输入有效HEX字符组合(0-9,a-f,A-F)"), String(), MB_OK);
}

// Switching between text and hex mode empties the TX box.
void TForm1::kivCheckBox1Click(TObject*) { kivEdit2->SetText(String()); }

void TForm1::kivButton1Click(TObject*)
{
    const String text = kivEdit2->Text();
    if (text.isEmpty()) {
        Application->MessageBox(QStringLiteral("请输入有效字符"), String(), MB_OK);
        return;
    }
    // In hex mode "41 42" sends two bytes, 0x41 and 0x42; otherwise the text is sent in the local
    // 8-bit encoding.
    const QByteArray data = kivCheckBox1->Checked() ? HexToBytes(text) : text.toLocal8Bit();
    serial->Write(data.constData(), uint32_t(data.size()));
}

String TForm1::BytesToHex(const uint8_t* data, uint32_t len)
{
    QByteArray out;
    out.reserve(int(len) * 3);
    char cell[4];
    for (uint32_t i = 0; i < len; ++i) {
        // snprintf writes "af " plus a terminator into the 4-byte cell, and only the 3 characters
        // are appended; toUpper then gives "AF ".
        std::snprintf(cell, sizeof cell, "%02x ", data[i]);
        out.append(cell, 3);
    }
    return QString::fromLatin1(out).toUpper();
}

uint8_t TForm1::HexNibble(char c)
{
    if (c >= '0' && c <= '9')
        return uint8_t(c - '0');
    if (c >= 'A' && c <= 'F')
        return uint8_t(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return uint8_t(c - 'a' + 10);
    // 32 is not a nibble value. For example, "G1" becomes 32*16+1 = 513, which is reduced to 1
    // below.
    return 32;
}

QByteArray TForm1::HexToBytes(const String& text)
{
    // Work buffers of 1024 bytes: a copy of the text (zero-terminated) and the nibble values.
    char copy[1024] = {};
    uint8_t nibbles[1024] = {};
    const QByteArray bytes = text.toLocal8Bit();
    // At most 1023 bytes are copied, matching kMaxTxText; count can reach at most 1023, so nibbles
    // never overflows.
    const size_t n = std::min<size_t>(size_t(bytes.size()), sizeof copy - 1);
    std::memcpy(copy, bytes.constData(), n);
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (copy[i] == ' ')
            continue;
        nibbles[count++] = HexNibble(copy[i]);
    }
    QByteArray out;
    // Integer halving drops an odd last digit: "ABC" gives count 3 and a single byte 0xAB.
    out.resize(qsizetype(count / 2));
    for (size_t k = 0; k < count / 2; ++k)
        out[qsizetype(k)] = char(uint8_t((nibbles[2 * k] * 16 + nibbles[2 * k + 1]) % 256));
    return out;
}

void TForm1::StoreLastFrame(const uint8_t* data, uint32_t len)
{
    // Frames longer than 1024 bytes are truncated. A shorter frame leaves a zero tail, so
    // BytesToHex shows 00 after it.
    std::memset(lastFrame, 0, sizeof lastFrame);
    std::memcpy(lastFrame, data, std::min<size_t>(len, sizeof lastFrame));
}

void TForm1::TerminalByteArrived()
{
    // Setting the counter to 0 makes the next timer tick show the bytes taken so far.
    idleTicks.store(0);
    // One clear request outstanding at a time; the GUI thread empties the RX box.
    if (!rxClearPending.exchange(true))
        PostMessageA(windowHandle, clearRxMessage, 0, 0);
}

void TForm1::ClearRxBoxRequested()
{
    // If the timer has already withdrawn the request while taking bytes, the box keeps what it
    // shows.
    if (rxClearPending.exchange(false))
        kivEdit1->SetText(String());
}
