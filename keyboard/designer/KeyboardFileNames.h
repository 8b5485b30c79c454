// Element and attribute names of the keyboard file (.kbd), in one place so
// that the writer, the reader and the style file never spell them twice.
#pragma once

namespace kbdxml {

inline constexpr const char* keyboardStr = "Keyboard";
inline constexpr const char* descStr = "Description";
inline constexpr const char* idStr = "ID";
inline constexpr const char* keysPerPageStr = "KeysPerPage";
inline constexpr const char* maxPagesStr = "MaxPages";
inline constexpr const char* buttonTextStr = "ButtonText";
inline constexpr const char* sortTypeStr = "SortType";
inline constexpr const char* buttonSizeStr = "ButtonSize";
inline constexpr const char* leftMarginStr = "LeftMargin";
inline constexpr const char* topMarginStr = "TopMargin";
inline constexpr const char* rightMarginStr = "RightMargin";
inline constexpr const char* bottomMarginStr = "BottomMargin";
inline constexpr const char* buttonWidthStr = "ButtonWidth";
inline constexpr const char* buttonHeightStr = "ButtonHeight";
inline constexpr const char* tabHtStr = "TabHeight";
inline constexpr const char* tabWdStr = "TabWidth";
inline constexpr const char* tabPosStr = "TabPosition";
inline constexpr const char* keyboardHtStr = "KeyboardHeight";
inline constexpr const char* keyboardWdStr = "KeyboardWidth";
inline constexpr const char* horzButCountStr = "HorizontalButtons";
inline constexpr const char* vertButCountStr = "VerticalButtons";
inline constexpr const char* backgroundStr = "BackgroundColour";
inline constexpr const char* startColStr = "StartColumn";
inline constexpr const char* endColStr = "EndColumn";
inline constexpr const char* startRowStr = "StartRow";
inline constexpr const char* endRowStr = "EndRow";
inline constexpr const char* pageStr = "Page";
inline constexpr const char* buttonStr = "Button";
inline constexpr const char* typeStr = "Type";
inline constexpr const char* colourStr = "Colour";
inline constexpr const char* enableBorderStr = "EnableBorder";
inline constexpr const char* borderColourStr = "BorderColour";
inline constexpr const char* lineWidthStr = "LineWidth";
inline constexpr const char* assignStr = "Assignment";
inline constexpr const char* codeStr = "Code";
inline constexpr const char* hiValStr = "HiValue";
inline constexpr const char* loValStr = "LoValue";
inline constexpr const char* lotNumStr = "LotNumber";
inline constexpr const char* hiGTINStr = "HiGTIN";
inline constexpr const char* loGTINStr = "LoGTIN";
inline constexpr const char* positionStr = "Position";
inline constexpr const char* leftStr = "Left";
inline constexpr const char* topStr = "Top";
inline constexpr const char* rightStr = "Right";
inline constexpr const char* bottomStr = "Bottom";
inline constexpr const char* buttonObStr = "ButtonObjects";
inline constexpr const char* objectStr = "Object";
inline constexpr const char* textStr = "Text";
inline constexpr const char* formatStr = "Format";
inline constexpr const char* fontStr = "Font";
inline constexpr const char* heightStr = "Height";
inline constexpr const char* widthStr = "Width";
inline constexpr const char* escapementStr = "Escapement";
inline constexpr const char* orientationStr = "Orientation";
inline constexpr const char* weightStr = "Weight";
inline constexpr const char* italicStr = "Italic";
inline constexpr const char* underlineStr = "Underline";
inline constexpr const char* strikeOutStr = "StrikeOut";
inline constexpr const char* charSetStr = "CharSet";
inline constexpr const char* outPrecisionStr = "OutPrecision";
inline constexpr const char* clipPrecisionStr = "ClipPrecision";
inline constexpr const char* qualityStr = "Quality";
inline constexpr const char* pitchAndFamilyStr = "PitchAndFamily";
inline constexpr const char* faceNameStr = "FaceName";
inline constexpr const char* stylesStr = "Styles";
inline constexpr const char* styleStr = "Style";
inline constexpr const char* styleFileStr = "StyleFile";

// The root and its header.
inline constexpr const char* rootStr = "TzKeyboardList";
inline constexpr const char* fileNameStr = "FileName";
inline constexpr const char* creationDateStr = "CreationDate";
inline constexpr const char* versionStr = "Version";
inline constexpr const char* fileTypeStr = "FileType";
inline constexpr const char* familyNameStr = "FamilyName";

inline constexpr const char* kFileVersion = "1.0.0.0";
inline constexpr int kFileType = 71;
// Label of scale text attributes.
inline constexpr const char* kScaleTextLabel = "KW-UNICODE-1";

// Editor units of one key cell; file positions are physical units.
inline constexpr double kCellUnits = 56.0;

} // namespace kbdxml
