import QtQuick
import Veltrane

// The pages the community screens open: a person, a community's feed, the members, a shared plan. The
// pages get these links to open the next one.
QtObject {
    id: links

    property AppNavigator navigator: null

    property Component personPage: Component { CommunityPersonPage {} }
    property Component timelinePage: Component { CommunityTimelinePage {} }
    property Component membersPage: Component { CommunityMembersPage {} }
    property Component groupPlanPage: Component { CommunityGroupPlanPage {} }

    function openPerson(id, name, avatar, role) {
        if (navigator && id.length > 0)
            navigator.pushPage(personPage, { userId: id, userName: name, userRole: role, links: links })
    }
    function openTimeline(id, name) {
        if (navigator && id.length > 0)
            navigator.pushPage(timelinePage, { communityId: id, communityName: name, links: links })
    }
    function openMembers() {
        if (navigator)
            navigator.pushPage(membersPage, { links: links })
    }
    function openGroupPlan(id, title) {
        if (navigator)
            navigator.pushPage(groupPlanPage, { groupId: id, planTitle: title })
    }
}
