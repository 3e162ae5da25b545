#pragma once
// The community lists as QML sees them: one list model per list of the community state, a row per
// record with its fields as named roles (the field names of the records).

#include "models/community/CommunityRecords.h"
#include "utils/RowListModel.h"

class QObject;

RowListModel<CommunityCircle> *newCommunityCircleModel(QObject *parent);
RowListModel<CommunityPost> *newCommunityPostModel(QObject *parent);
RowListModel<CommunityUser> *newCommunityUserModel(QObject *parent);
RowListModel<CommunityGroupPlan> *newCommunityGroupPlanModel(QObject *parent);
// The cards of the directory: id, name, description, isChannel, isPrivate, isOwner, isMember,
// avatarSource (an image source: a data URI or the trimmed address; empty without a picture) and
// line ("Group · 3 members", " · Owner" added for the owner).
RowListModel<CommunityCircle> *newCommunityDirectoryCardModel(QObject *parent);

// The image source of a community picture or a picked picture: empty without one.
QString communityImageSource(const std::optional<QString> &avatar);
