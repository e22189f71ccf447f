// The configuration dialog (File > Configuration...): the audio output
// device, the lead-in and lead-out lengths of the automatic fade in frames,
// and the fade depth in percent. It reads the profile when it opens and
// writes all four values on OK; Cancel writes nothing. The player and the
// fades read the profile at each use, so a change counts from the next
// play or fade on.
#pragma once

#include <QDialog>
#include <QIcon>

class CProfile;
class CWaveOut;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CConfigDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 147, IDC_DEVICE = 1025, IDC_LEAD_IN = 1033, IDC_LEAD_OUT = 1034, IDC_FADE_DEPTH = 1035 };

    CConfigDlg(CProfile& profile, CWaveOut& output, QWidget* parent = nullptr);

    QComboBox* DeviceList() const { return m_devices; }
    // What the chosen entry of the device list plays on.
    QLabel* DeviceNote() const { return m_deviceNote; }
    QLineEdit* Field(int id) const;

    // A field's text as the stored number: empty gives 0, and a number
    // beyond what an integer holds gives the largest one.
    static int ToNumber(const QString& digits);
    // The pictures beside the three fields (135 depth, 136 lead in, 137 lead out).
    static QIcon Icon(int id);

    void accept() override;

private:
    void FillDevices();
    void ShowDeviceNote(int index);
    QGroupBox* AddField(QLineEdit*& field, int id, const char* group, const char* unit, int iconId);

    CProfile& m_profile;
    CWaveOut& m_output;
    QComboBox* m_devices = nullptr;
    QLabel* m_deviceNote = nullptr;
    QLineEdit* m_leadIn = nullptr;
    QLineEdit* m_leadOut = nullptr;
    QLineEdit* m_depth = nullptr;
};
