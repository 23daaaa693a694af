#pragma once
// "个人中心": the user's picture and five facts of the account (number, extension, enterprise, name, department
// extension), titles spread over 80 points. The picture's row offers a new picture: the sheet "拍照" (no camera
// here: nothing happens), "从相册中选择" (a file, then a square cut from it) and "取消". The picture is saved over
// the old one only when the new file is whole; otherwise the old one stays, "保存失败" shows and the picker stays.

#include <QImage>
#include <QPointer>

#include "screens/BaseMainViewController.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace account {

inline constexpr const char* kAvatarNotSaved = "保存失败";

class PersonalViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    PersonalViewController();
    ~PersonalViewController() override;

    int numberOfSectionsInTableView() const { return 2; }
    int numberOfRowsInSection(int) const { return 3; }
    double heightForHeaderInSection(int section) const;
    double heightForRowAtIndexPath(ui::IndexPath indexPath) const;
    ui::TableViewCell* cellForRowAtIndexPath(ui::IndexPath indexPath);
    // Only the picture's row takes touches: it offers the choice of a new picture.
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);
    void imagePickerControllerDidFinishPickingImage(ui::ImagePickerController& picker, const QImage& image);

    ui::TableView* tableView() const { return tableView_; }
    ui::ImageView* headImage() const { return headImage_; }
    ui::ImagePickerController* imagePicker() const { return imagePicker_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void showPicker(ui::ImagePickerSourceType source);

    QPointer<ui::TableView> tableView_;
    QPointer<ui::ImageView> headImage_;
    QPointer<ui::ImagePickerController> imagePicker_;
};

}  // namespace account
