#pragma once

class DateField;
class PictureCommand;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class StatusLine;
class TimeCombo;

// The card editor's controls on its panel, each at its place, with the field labels, banners,
// decoration and the status line with every hint.
struct EditorControls final
{
    explicit EditorControls(QWidget* form);

    QWidget* panContainer;

    DateField* txtData;
    PictureCommand* impData;
    TimeCombo* txtOreApp;
    TimeCombo* txtMinutiApp;
    QLabel* lblOra;
    QLineEdit* txtAvviso;
    QLineEdit* txtTipologia;
    QLineEdit* txtCausale;
    QLineEdit* txtDettagli;
    QLineEdit* txtContatto;
    QLineEdit* txtTel;
    QLineEdit* txtCel;
    QLineEdit* txtEmail;
    PictureCommand* btnEmail;
    QLineEdit* txtLuogo;
    QLineEdit* txtImporto;
    QCheckBox* chkOttemperata;
    QLineEdit* txtNote;
    QPushButton* btnFocus;

    PictureCommand* cmdNuovo;
    PictureCommand* cmdDuplica;
    PictureCommand* cmdRipeti;
    PictureCommand* cmdSalva;
    PictureCommand* cmdTrova;
    PictureCommand* cmdAnteprima;
    PictureCommand* cmdStampa;
    PictureCommand* cmdAssolti;
    PictureCommand* cmdDaAssolvere;
    PictureCommand* cmdScaduti;
    PictureCommand* cmdEsporta;
    PictureCommand* cmdGuida;
    PictureCommand* cmdEsci;
    PictureCommand* cmdImporta;
    PictureCommand* cmdElimina;

    PictureCommand* cmdPrimo;
    PictureCommand* cmdIndietro;
    QLabel* lblPosizione;
    PictureCommand* cmdAvanti;
    PictureCommand* cmdUltimo;

    QLabel* panInfo;
    StatusLine* status;
};
